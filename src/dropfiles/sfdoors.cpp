// SFDOORS.DAT: 33 lines; the logon time is given as seconds after midnight.
#include "dropfiles/sfdoors.h"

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

// Declared ahead because kSfdoors takes its address before the body appears.
std::string SfdoorsLine(DoorSession& session, int line);

constexpr std::array kSfdoorsLines{
    Short(1, Field<&S::caller, &CallerFacts::userRecord>),
    Text(2, Field<&S::caller, &CallerFacts::userName>),
    Text(3, Field<&S::caller, &CallerFacts::userPassword>),
    Text(4, Field<&S::caller, &CallerFacts::userFirstName>),
    Speed(5, Field<&S::line, &CallerLineFacts::callerBaud>),
    Short(6, Field<&S::line, &CallerLineFacts::comPort>),
    Minutes(7),
    Kept(8),
    Kept(9),
    Kept(10),  // "TRUE" for an ANSI caller
    Long(11, Field<&S::caller, &CallerFacts::securityLevel>),
    Long(12, Field<&S::caller, &CallerFacts::totalUploads>),
    Long(13, Field<&S::caller, &CallerFacts::totalDownloads>),
    Kept(14),
    Long(15, Field<&S::keep, &DropFileKeep::logonSeconds>),
    Kept(16),
    Kept(17),
    Kept(18),
    Kept(19),
    Kept(20),
    ByFormat(21),  // "TRUE" for an error-correcting connection
    Kept(22),
    Kept(23),
    Short(24, Field<&S::line, &CallerLineFacts::nodeNumber>),
    Kept(25),  // downloads and bytes a day: "4294967295" for no limit, credits past 32 bits
    Kept(26),
    Kept(27),
    Kept(28),
    Kept(29),
    Kept(30),
    Text(31, Field<&S::caller, &CallerFacts::homePhone>),
    Text(32, Field<&S::caller, &CallerFacts::userCity>),
    OmitWhenEmpty(Kept(33)),
};
// Stops the build when a rule is left out, doubled or out of place, since both reading and writing
// go by these numbers.
static_assert(LinesInOrder(kSfdoorsLines));

constexpr TextFormat kSfdoors{.kind = DropFileKind::kSfdoorsDat,
                              .readerNumber = readers::kSfdoorsDat,
                              .rules = kSfdoorsLines,
                              .formatLine = SfdoorsLine};

// The line number is ignored because 21 is the only kByFormat line in the table.
std::string SfdoorsLine(DoorSession& session, int) {
    return session.line.errorCorrecting ? "TRUE" : "FALSE";
}

}  // namespace

void ReadSfdoorsDat(DoorSession& session) {
    session.display.localDisplay = true;
    session.caller.lastCallDate = TodayText();
    // Runs before logonTime is set from the file below, so the file's time is the one that stands.
    SetLogonTimeToNow(session);
    session.caller.timesOn = 1;
    const std::vector<std::string> lines = ReadTextFormat(session, kSfdoors);
    // lines is indexed by line number from 1. Case does not matter, so "True" counts too; other
    // text leaves both fields as they were.
    if (UpperCase(lines[10]) == "TRUE") {
        session.display.ansiDetected = true;
        session.display.colorGraphics = true;
    }
    // Hours and minutes without leading zeros (9:05 is "9:5"); the logon minute stays.
    const int32_t seconds = session.keep.logonSeconds;
    // The seconds left over are dropped: 53999 / 3600 is 14 and the remaining 3599 / 60 is 59,
    // which gives "14:59".
    session.caller.logonTime = Decimal(seconds / 3600) + ":" + Decimal(seconds % 3600 / 60);
    // This can only switch the field on; other text leaves the value it had before the read.
    if (UpperCase(lines[21]) == "TRUE") session.line.errorCorrecting = true;
}

void WriteSfdoorsDat(DoorSession& session) {
    WriteTextFormat(session, kSfdoors);
}

}  // namespace ruf
