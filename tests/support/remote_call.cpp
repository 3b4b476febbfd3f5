#include "support/remote_call.h"

#include "screen/status_line.h"
#include "session/session.h"

namespace ruf::test {

void StartRemoteCall(DoorHarness& harness) {
    DoorSession& session = harness.door.session;
    TestPlatform& platform = harness.platform;
    session.ansiDetected = true;
    session.colorGraphics = true;
    session.localDisplay = true;
    session.localMode = false;
    session.minutesAllowed = 60;
    session.callerBaud = "38400";
    session.bbsName = "Test BBS";
    session.doorName = "RUF";
    session.dropFileKind = DropFileKind::kGtuserBbs;  // nothing is written back
    session.comPort = 1;
    platform.screen.SetViewport(1, 23);
    platform.line.Open(1, false);
    LocalTime now = platform.Now();
    session.startMinute = static_cast<int16_t>(now.hour * 60 + now.minute);
    session.logonMinute = session.startMinute;
    UpdateTimeAccounting(session);
}

}  // namespace ruf::test
