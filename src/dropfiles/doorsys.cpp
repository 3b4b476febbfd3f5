// DOOR.SYS: 52 lines, read at start and written back with the caller's time and toggles.
#include "dropfiles/doorsys.h"

#include <algorithm>
#include <array>

#include "dropfiles/dropfile_common.h"
#include "dropfiles/dropfile_read.h"
#include "dropfiles/dropfile_write.h"
#include "dropfiles/line_table.h"
#include "platform/files.h"
#include "session/session.h"

namespace ruf {

namespace {

using S = DoorSession;

// The table serves both reading and writing. A row with a field exchanges that line with the
// session, so a change to the field during the door reaches the file; Kept rows have no field, and
// their text is held in keptLines under the line number.
constexpr std::array kDoorSysLines{
    Text(1, Field<&S::line, &CallerLineFacts::comPortText>),
    Kept(2),  // the speed line as the BBS wrote it
    Short(3, Field<&S::line, &CallerLineFacts::dataBits>),
    Short(4, Field<&S::line, &CallerLineFacts::nodeNumber>),
    Text(5, Field<&S::line, &CallerLineFacts::portSpeed>),
    YesNo(6, Field<&S::display, &DisplayState::localDisplay>),
    YesNo(7, Field<&S::console, &ConsoleToggles::printerOn>),
    YesNo(8, Field<&S::console, &ConsoleToggles::pageBell>),
    YesNo(9, Field<&S::console, &ConsoleToggles::callerAlarm>),
    Text(10, Field<&S::caller, &CallerFacts::userName>),
    Text(11, Field<&S::caller, &CallerFacts::userCity>),
    Text(12, Field<&S::caller, &CallerFacts::homePhone>),
    Text(13, Field<&S::caller, &CallerFacts::businessPhone>),
    Text(14, Field<&S::caller, &CallerFacts::userPassword>),
    Long(15, Field<&S::caller, &CallerFacts::securityLevel>),
    Short(16, Field<&S::caller, &CallerFacts::timesOn>),
    Text(17, Field<&S::caller, &CallerFacts::lastCallDate>),
    Kept(18),  // seconds left
    Minutes(19),
    Text(20, Field<&S::display, &DisplayState::graphicsMode>),
    Short(21, Field<&S::display, &DisplayState::screenLength>),
    Text(22, Field<&S::caller, &CallerFacts::expertMode>),
    Kept(23),  // conferences joined
    Text(24, Field<&S::caller, &CallerFacts::conferenceNumber>),
    Text(25, Field<&S::caller, &CallerFacts::expirationDate>),
    Short(26, Field<&S::caller, &CallerFacts::userRecord>),
    Text(27, Field<&S::caller, &CallerFacts::defaultProtocol>),
    Long(28, Field<&S::caller, &CallerFacts::totalUploads>),
    Long(29, Field<&S::caller, &CallerFacts::totalDownloads>),
    Kept(30),  // kilobytes downloaded today
    Kept(31),  // daily kilobyte limit
    Text(32, Field<&S::caller, &CallerFacts::userBirthDate>),
    Kept(33),  // main directory
    Kept(34),  // general directory
    Kept(35),  // the sysop's name as the BBS shows it
    Text(36, Field<&S::caller, &CallerFacts::userAlias>),
    Kept(37),  // event time
    YesNo(38, Field<&S::line, &CallerLineFacts::errorCorrecting>),
    Kept(39),
    Kept(40),
    Kept(41),  // default colour
    Kept(42),  // time credits
    Text(43, Field<&S::caller, &CallerFacts::lastScanDate>),
    Text(44, Field<&S::caller, &CallerFacts::logonTime>),
    Kept(45),  // time of the last call
    Kept(46),  // files and kilobytes up and down
    Kept(47),
    Kept(48),
    Kept(49),
    Text(50, Field<&S::caller, &CallerFacts::userComment>),
    Kept(51),  // doors opened
    Kept(52),  // messages left
};
// Rows must stay in line order; one moved out of place stops the build here.
static_assert(LinesInOrder(kDoorSysLines));

// No formatLine is given because the table has no ByFormat row. Adding such a row would call for a
// function like CallinfoLine in callinfo.cpp.
constexpr TextFormat kDoorSys{
    .kind = DropFileKind::kDoorSys, .readerNumber = readers::kDoorSys, .rules = kDoorSysLines};

// mm/dd/yy (or any separators) as mm-dd-yy.
std::string DashedDate(const std::string& date) {
    // An empty date stays empty instead of turning into two bare dashes.
    if (date.empty()) return date;
    // Month and day are cut by position, so both need two digits. The year is the last two
    // characters, which handles both lengths: "12/31/95" and "12/31/1995" each give "12-31-95".
    // The min keeps the subtraction from wrapping below zero on a one-character date.
    return Mid(date, 1, 2) + "-" + Mid(date, 4, 2) + "-" +
           date.substr(date.size() - std::min<size_t>(2, date.size()));
}

}  // namespace

// The table fills the fields first, and the steps after it rework some of them in place: port,
// date, graphics mode and logon time. They therefore have to follow ReadTextFormat, which would
// otherwise overwrite their results.
void ReadDoorSys(DoorSession& session) {
    ReadTextFormat(session, kDoorSys);
    // Has to come before PortFromText, so that a port line of "LOCAL", in any case, reaches it in
    // the COM form.
    if (UpperCase(session.line.comPortText) == "LOCAL") session.line.comPortText = "COM0:";
    session.line.callerBaud = session.keep.keptLines[2];
    if (!PortFromText(session)) MakeSessionLocal(session);
    session.caller.lastCallDate = DashedDate(session.caller.lastCallDate);
    // Upper case first, so that "gr" and "GR" both count as colour in the test that follows; any
    // mode other than GR or RIP leaves colour off.
    session.display.graphicsMode = UpperCase(session.display.graphicsMode);
    session.display.colorGraphics =
        session.display.graphicsMode == "GR" || session.display.graphicsMode == "RIP";
    session.caller.userIsSysop = session.caller.userRecord == 1;
    if (session.caller.logonTime.empty())
        SetLogonTimeToNow(session);
    else
        SetLogonTime(session, session.caller.logonTime);
}

void WriteDoorSys(DoorSession& session) {
    WriteTextFormat(session, kDoorSys);
}

}  // namespace ruf
