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

constexpr std::array kDoorSysLines{
    Text(1, &S::comPortText),
    Kept(2),  // the speed line as the BBS wrote it
    Short(3, &S::dataBits),
    Short(4, &S::nodeNumber),
    Text(5, &S::portSpeed),
    YesNo(6, &S::localDisplay),
    YesNo(7, &S::printerOn),
    YesNo(8, &S::pageBell),
    YesNo(9, &S::callerAlarm),
    Text(10, &S::userName),
    Text(11, &S::userCity),
    Text(12, &S::homePhone),
    Text(13, &S::businessPhone),
    Text(14, &S::userPassword),
    Long(15, &S::securityLevel),
    Short(16, &S::timesOn),
    Text(17, &S::lastCallDate),
    Kept(18),  // seconds left
    Minutes(19),
    Text(20, &S::graphicsMode),
    Short(21, &S::screenLength),
    Text(22, &S::expertMode),
    Kept(23),  // conferences joined
    Text(24, &S::conferenceNumber),
    Text(25, &S::expirationDate),
    Short(26, &S::userRecord),
    Text(27, &S::defaultProtocol),
    Long(28, &S::totalUploads),
    Long(29, &S::totalDownloads),
    Kept(30),  // kilobytes downloaded today
    Kept(31),  // daily kilobyte limit
    Text(32, &S::userBirthDate),
    Kept(33),  // main directory
    Kept(34),  // general directory
    Kept(35),  // the sysop's name as the BBS shows it
    Text(36, &S::userAlias),
    Kept(37),  // event time
    YesNo(38, &S::errorCorrecting),
    Kept(39),
    Kept(40),
    Kept(41),  // default colour
    Kept(42),  // time credits
    Text(43, &S::lastScanDate),
    Text(44, &S::logonTime),
    Kept(45),  // time of the last call
    Kept(46),  // files and kilobytes up and down
    Kept(47),
    Kept(48),
    Kept(49),
    Text(50, &S::userComment),
    Kept(51),  // doors opened
    Kept(52),  // messages left
};
static_assert(LinesInOrder(kDoorSysLines));

constexpr TextFormat kDoorSys{
    .kind = DropFileKind::kDoorSys, .readerNumber = readers::kDoorSys, .rules = kDoorSysLines};

// mm/dd/yy (or any separators) as mm-dd-yy.
std::string DashedDate(const std::string& date) {
    if (date.empty()) return date;
    return Mid(date, 1, 2) + "-" + Mid(date, 4, 2) + "-" +
           date.substr(date.size() - std::min<size_t>(2, date.size()));
}

}  // namespace

void ReadDoorSys(DoorSession& session) {
    ReadTextFormat(session, kDoorSys);
    if (UpperCase(session.comPortText) == "LOCAL") session.comPortText = "COM0:";
    session.callerBaud = session.keptLines[2];
    if (!PortFromText(session)) MakeSessionLocal(session);
    session.lastCallDate = DashedDate(session.lastCallDate);
    session.graphicsMode = UpperCase(session.graphicsMode);
    session.colorGraphics = session.graphicsMode == "GR" || session.graphicsMode == "RIP";
    session.userIsSysop = session.userRecord == 1;
    if (session.logonTime.empty())
        SetLogonTimeToNow(session);
    else
        SetLogonTime(session, session.logonTime);
}

void WriteDoorSys(DoorSession& session) {
    WriteTextFormat(session, kDoorSys);
}

}  // namespace ruf
