// TRIBBS.SYS: 18 lines; a speed of 0 stands for a caller at the console.
#include "dropfiles/tribbs.h"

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

// No rule here is marked OmitWhenEmpty, so all 18 lines are written, the empty ones as blank
// lines.
constexpr std::array kTribbsLines{
    Short(1, Field<&S::caller, &CallerFacts::userRecord>),
    Text(2, Field<&S::caller, &CallerFacts::userName>),
    Text(3, Field<&S::caller, &CallerFacts::userPassword>),
    Long(4, Field<&S::caller, &CallerFacts::securityLevel>),
    Text(5, Field<&S::caller, &CallerFacts::expertMode>),
    YesNo(6, Field<&S::display, &DisplayState::ansiDetected>),
    Minutes(7),
    Text(8, Field<&S::caller, &CallerFacts::homePhone>),
    Text(9, Field<&S::caller, &CallerFacts::userCity>),
    Text(10, Field<&S::caller, &CallerFacts::userBirthDate>),
    Short(11, Field<&S::line, &CallerLineFacts::nodeNumber>),
    Short(12, Field<&S::line, &CallerLineFacts::comPort>),
    Speed(13, Field<&S::line, &CallerLineFacts::callerBaud>),
    Speed(14, Field<&S::line, &CallerLineFacts::portSpeed>),
    Kept(15),
    YesNo(16, Field<&S::line, &CallerLineFacts::errorCorrecting>),
    Text(17, Field<&S::caller, &CallerFacts::dropBbsName>),
    Text(18, Field<&S::sysopName>),
};
static_assert(LinesInOrder(kTribbsLines));

// formatLine stays null because the table has no kByFormat rule; adding one means supplying the
// function as well.
constexpr TextFormat kTribbs{
    .kind = DropFileKind::kTribbsSys, .readerNumber = readers::kTribbsSys, .rules = kTribbsLines};

}  // namespace

// The table must be read first, since the sysop flag, the first names and the port speed are all
// worked out from the fields it fills.
void ReadTribbsSys(DoorSession& session) {
    ReadTextFormat(session, kTribbs);
    session.caller.userIsSysop = session.caller.userRecord == 1;
    const size_t blank = session.caller.userName.find(' ');
    // A name of one word has no blank, and userFirstName then keeps the value it had.
    if (blank != std::string::npos)
        session.caller.userFirstName = session.caller.userName.substr(0, blank);
    // A locked port speed of 0 means the port runs at the caller's speed.
    if (session.line.portSpeed == "LOCAL") session.line.portSpeed = session.line.callerBaud;
    // Split at the first blank, so "Jane Van Doe" gives "Jane" and "Van Doe". Without a blank both
    // parts stay as they were.
    const size_t sysopBlank = session.sysopName.find(' ');
    if (sysopBlank != std::string::npos) {
        session.sysopFirstName = session.sysopName.substr(0, sysopBlank);
        session.sysopLastName = session.sysopName.substr(sysopBlank + 1);
    }
    session.display.localDisplay = true;
    SetLogonTimeToNow(session);
    session.caller.timesOn = 1;
    // No rule in the table fills lastCallDate, so it gets a fixed date in the session's mm-dd-yy
    // form.
    session.caller.lastCallDate = "01-01-80";
}

void WriteTribbsSys(DoorSession& session) {
    WriteTextFormat(session, kTribbs);
}

}  // namespace ruf
