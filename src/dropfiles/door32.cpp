// DOOR32.SYS: 11 lines, read at start and never written back (no host reads it again). Read
// as leniently as the hosts write it: line 2 names the caller's socket when it is one, whatever
// line 1 says, and a time left longer than a day is in seconds.
#include "dropfiles/door32.h"

#include <array>
#include <cmath>

#include "dropfiles/dropfile_common.h"
#include "dropfiles/dropfile_read.h"
#include "dropfiles/line_table.h"
#include "platform/files.h"
#include "platform/socket_line.h"
#include "session/session.h"

namespace ruf {

namespace {

using S = DoorSession;

constexpr std::array kDoor32SysLines{
    ByFormat(1),  // comm type: 0 local, 1 serial, 2 telnet
    ByFormat(2),  // comm port, or the socket's handle
    ByFormat(3),  // the caller's speed
    ByFormat(4),  // the host's software and version
    Short(5, Field<&S::caller, &CallerFacts::userRecord>),
    Text(6, Field<&S::caller, &CallerFacts::userName>),
    Text(7, Field<&S::caller, &CallerFacts::userAlias>),
    Long(8, Field<&S::caller, &CallerFacts::securityLevel>),
    ByFormat(9),   // minutes left
    ByFormat(10),  // emulation: 0 ASCII, 1 ANSI, 2 Avatar, 3 RIP, 4 all
    Short(11, Field<&S::line, &CallerLineFacts::nodeNumber>),
};
static_assert(LinesInOrder(kDoor32SysLines));

constexpr TextFormat kDoor32Sys{.kind = DropFileKind::kDoor32Sys,
                                .readerNumber = readers::kDoor32Sys,
                                .rules = kDoor32SysLines};

constexpr int kSerialType = 1;
constexpr int kMinutesInADay = 1440;

// Where the caller is: the socket on line 2, a COM port, or (for 0 and -1) elsewhere, which
// start-up then finds on standard I/O under /FD or on the command line.
void TakeConnection(DoorSession& session, const std::vector<std::string>& lines) {
    const double type = std::nearbyint(LeadingNumber(lines[1]));
    const double handle = std::nearbyint(LeadingNumber(lines[2]));
    session.line.callerBaud = Decimal(LongNumber(lines[3], readers::kDoor32Sys));
    if (handle > 0 && handle <= INT32_MAX && IsOpenSocket(static_cast<int>(handle))) {
        session.line.callerSocket = static_cast<int32_t>(handle);
        session.line.comPort = 0;
    } else if (type == kSerialType && handle >= 1 && handle <= 15) {
        session.line.comPortText = "COM" + Decimal(static_cast<int64_t>(handle)) + ":";
        session.line.comPort = static_cast<int16_t>(handle);
    } else {
        MakeSessionLocal(session);
    }
    session.line.portSpeed = session.line.callerBaud;
    // Its socket carries the caller's bytes already decoded, and 255 doubled by the host.
    session.line.socketTelnet = !UpperCase(lines[4]).starts_with("SYNCHRONET");
}

}  // namespace

void ReadDoor32Sys(DoorSession& session) {
    std::vector<std::string> lines = ReadTextFormat(session, kDoor32Sys);
    TakeConnection(session, lines);
    if (session.caller.userName.empty()) session.caller.userName = session.caller.userAlias;
    session.caller.userIsSysop = session.caller.userRecord == 1;
    int64_t left = LongNumber(lines[9], readers::kDoor32Sys);
    if (left > kMinutesInADay) left /= 60;  // seconds, as WWIV writes them
    session.time.minutesAllowed = CheckedShort(left, readers::kDoor32Sys);
    session.display.graphicsMode = lines[10];
    const double emulation = std::nearbyint(LeadingNumber(lines[10]));
    const bool ansi = emulation >= 1 && emulation <= 4;
    session.display.ansiDetected = ansi;
    session.display.colorGraphics = session.display.ansiDetected;
    if (session.line.nodeNumber < 1) session.line.nodeNumber = 1;
    session.display.localDisplay = true;
    session.caller.timesOn = 1;
    session.caller.lastCallDate = "01-01-80";
    SetLogonTimeToNow(session);
}

}  // namespace ruf
