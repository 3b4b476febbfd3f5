// The sysop's keys at the local keyboard: time and level, the toggles, the local screen, the
// PCBoard exit marker, and the way into the shell, chat and the early exit.
#include "door/sysop.h"

#include <limits>

#include "door/exit.h"
#include "platform/run_time_error.h"
#include "screen/status_line.h"
#include "session/session.h"

namespace ruf {

namespace {

// lastKeyCode of the keys served here: PC scan code x 256, ESC as its character.
constexpr int kKeyUp = 18432;
constexpr int kKeyDown = 20480;
constexpr int kKeyRight = 19712;
constexpr int kKeyLeft = 19200;
constexpr int kKeyHome = 18176;
constexpr int kKeyF3 = 15616;
constexpr int kKeyF4 = 15872;
constexpr int kKeyF5 = 16128;
constexpr int kKeyF7 = 16640;
constexpr int kKeyF8 = 16896;
constexpr int kKeyF9 = 17152;
constexpr int kKeyF10 = 17408;
constexpr int kKeyAltX = 11520;
constexpr int kKeyAltN = 12544;
constexpr int kKeyEsc = 27;

constexpr uint8_t kLightGreyOnBlack = 0x07;
constexpr uint8_t kBlackOnLightGrey = 0x70;

// The toggle flips; the help form then shows the new settings.
void Toggle(DoorSession& session, bool& flag) {
    flag = !flag;
    session.console.helpLineShown = false;
    StatusLineToggle(session);
}

void AdjustSecurityLevel(DoorSession& session, int delta) {
    int64_t level = static_cast<int64_t>(session.caller.securityLevel) + delta;
    if (level > std::numeric_limits<int32_t>::max() || level < std::numeric_limits<int32_t>::min())
        throw RunTimeError{errors::kOverflow, 0};
    session.caller.securityLevel = static_cast<int32_t>(level);
    DrawStatusLine(session);
}

// The PCBoard marker for what the BBS does after the door: a second press clears it.
void TogglePcbExitFlag(DoorSession& session, const char* mark) {
    if (IsPcboardKind(session.dropFileKind))
        session.console.pcbExitFlag = session.console.pcbExitFlag == mark ? " " : mark;
    if (session.display.localDisplay) DrawStatusLine(session);
}

// Off: the local screen goes blank and stays so; the caller's screen is not touched.
// On: the status rows come back at once, the text area as the game prints again.
void ToggleLocalDisplay(DoorSession& session) {
    LocalScreen& screen = *session.display.local;
    if (session.display.localDisplay) {
        session.display.localDisplay = false;
        screen.SetViewport(1, 25);
        screen.SetAttribute(kLightGreyOnBlack);
        screen.SetCursor(1, 1);
        screen.SetCursorVisible(false);
        screen.ClearViewport();
        return;
    }
    session.display.localDisplay = true;
    screen.SetViewport(1, 25);
    for (int row = 24; row <= 25; ++row)
        for (int col = 1; col <= LocalScreen::kCols; ++col)
            screen.SetCell(row, col, {' ', kBlackOnLightGrey});
    screen.SetAttribute(kLightGreyOnBlack);
    screen.SetViewport(1, 23);
    screen.SetCursor(1, 1);
    screen.SetCursorVisible(true);
    DrawStatusLine(session);
}

}  // namespace

void AdjustCallerTime(DoorSession& session, int minutes) {
    int adjusted = session.time.timeAdjust + minutes;
    if (adjusted > std::numeric_limits<int16_t>::max() ||
        adjusted < std::numeric_limits<int16_t>::min())
        throw RunTimeError{errors::kOverflow, 0};
    session.time.timeAdjust = static_cast<int16_t>(adjusted);
}

void SysopKey(DoorSession& session, int keyCode) {
    switch (keyCode) {
        case kKeyUp:
            AdjustCallerTime(session, -5);
            DrawStatusLine(session);
            break;
        case kKeyDown:
            AdjustCallerTime(session, 5);
            DrawStatusLine(session);
            break;
        case kKeyRight:
            AdjustSecurityLevel(session, 1);
            break;
        case kKeyLeft:
            AdjustSecurityLevel(session, -1);
            break;
        case kKeyHome:
            StatusLineToggle(session);
            break;
        case kKeyF3:
            Toggle(session, session.console.printerOn);
            break;
        case kKeyF4:
            Toggle(session, session.console.pageBell);
            break;
        case kKeyF5:
            SysopShell(session);
            break;
        case kKeyF7:
            Toggle(session, session.console.callerAlarm);
            break;
        case kKeyF8:
            DoorExit(session, "Y");
        case kKeyF9:
            ToggleLocalDisplay(session);
            break;
        case kKeyF10:
            if (!session.console.chatActive) SysopChat(session);
            break;
        case kKeyAltX:
            TogglePcbExitFlag(session, "X");
            break;
        case kKeyAltN:
            TogglePcbExitFlag(session, "N");
            break;
        case kKeyEsc:
            // Ends chat: the LineInput that took it returns the ESC string while chat runs.
            break;
        default:
            break;
    }
}

}  // namespace ruf
