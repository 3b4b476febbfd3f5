/*
 * Fills in the session by hand as a remote caller's, opens the test line and starts the time
 * accounting, so a test can begin in mid-call without running the program's start-up.
 */
#include "support/remote_call.h"

#include "screen/status_line.h"
#include "session/session.h"

namespace ruf::test {

void StartRemoteCall(DoorHarness& harness) {
    DoorSession& session = harness.door.session;
    TestPlatform& platform = harness.platform;
    session.display.ansiDetected = true;
    session.display.colorGraphics = true;
    session.display.localDisplay = true;
    session.line.localMode = false;
    session.time.minutesAllowed = 60;
    session.line.callerBaud = "38400";
    session.bbsName = "Test BBS";
    session.doorName = "RUF";
    session.dropFileKind = DropFileKind::kGtuserBbs;  // nothing is written back
    session.line.comPort = 1;
    platform.screen.SetViewport(1, 23);
    platform.line.Open(1, false);
    LocalTime now = platform.Now();
    // Minutes since midnight, so 12:00 gives 720. The accounting is updated last, once the
    // allowance and both start times are set.
    session.time.startMinute = static_cast<int16_t>(now.hour * 60 + now.minute);
    session.caller.logonMinute = session.time.startMinute;
    UpdateTimeAccounting(session);
}

}  // namespace ruf::test
