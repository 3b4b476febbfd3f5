// The sysop's shell: the caller is told and waits, the sysop works in a shell on the local
// terminal, and the caller's screen and the input that was running come back afterwards.
#include <string>

#include "door/input.h"
#include "door/interrupted_input.h"
#include "door/sysop.h"
#include "platform/platform.h"
#include "screen/display.h"
#include "session/serial_port.h"
#include "session/session.h"

namespace ruf {

namespace {

constexpr uint8_t kLightGreyOnBlack = 0x07;

void ClearWholeLocalScreen(LocalScreen& screen) {
    screen.SetViewport(1, 25);
    screen.SetAttribute(kLightGreyOnBlack);
    screen.ClearViewport();
}

// What the caller typed while the door was away, taken off the line before the press-Enter
// prompt can swallow it.
std::string TakeWaitingInput(DoorSession& session) {
    std::string bytes;
    while (PortInputReady(session.line.port))
        bytes += static_cast<char>(PortReadByte(session.line.port));
    return bytes;
}

}  // namespace

void SysopShell(DoorSession& session) {
    InterruptedInput held = HoldInput(session, session.display.localDisplay);

    NewLines(session, 1);
    PrintAt(session, "Sysop has exited to DOS ...", {.fg = 12, .newline = true});
    NewLines(session, 1);

    // The platform hands the tty over in its normal mode and takes it back in raw mode.
    ClearWholeLocalScreen(*session.display.local);
    System().RunShell();
    ClearWholeLocalScreen(*session.display.local);
    std::string typedMeanwhile = TakeWaitingInput(session);

    // The shell's minutes count as the caller's time, but not as idle time.
    session.lastActivity = SecondsSinceMidnight();

    ClearScreen(session, 0);
    NewLines(session, 2);
    PrintAt(session, "I'm back. Thanks for waiting!", {.fg = 11, .newline = true, .centre = true});
    PressEnter(session);

    ResumeInput(session, held);
    PortReturnInput(session.line.port, typedMeanwhile);
}

}  // namespace ruf
