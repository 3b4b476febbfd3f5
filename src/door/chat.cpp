// Chat between the sysop and the caller: both type into the same lines until the sysop's
// ESC; the minutes spent chatting are given back to the caller.
#include <string>

#include "door/input.h"
#include "door/interrupted_input.h"
#include "door/sysop.h"
#include "platform/platform.h"
#include "screen/display.h"
#include "screen/status_line.h"
#include "session/session.h"

namespace ruf {

namespace {

constexpr int kMinutesPerDay = 1440;
constexpr uint8_t kLightGreyOnBlack = 0x07;

int MinuteOfDay(const LocalTime& now) {
    return now.hour * 60 + now.minute;
}

// Calls LineInput once per line until it leaves kEscape in session.inputText. The text is tested
// before it is cleared, so SysopChat has to empty it first: an Escape left from earlier input
// would end the chat at once.
void ChatLines(DoorSession& session) {
    for (;;) {
        session.display.local->SetCursor(session.display.cursorRow, session.display.cursorCol);
        if (session.inputText == kEscape) return;
        session.inputText.clear();
        LineInput(session, {.maxLength = 0,
                            .echoFg = 10,
                            .echoBg = 0,
                            .autoReturn = 1,
                            .promptFg = 11,
                            .promptBg = 0,
                            .echo = 1});
    }
}

}  // namespace

void SysopChat(DoorSession& session) {
    // The sysop must see the chat even with the local screen switched off.
    const bool display = session.display.localDisplay;
    session.display.localDisplay = true;
    // Taken before the chat empties session.inputText, and handed to ResumeInput as the last step.
    // It gets the earlier display flag, since the session's own is already forced on.
    InterruptedInput held = HoldInput(session, display);

    ClearScreen(session, 0);
    LocalTime start = System().Now();
    PrintAt(session, "Sysop CHAT active at " + ClockText(start), {.fg = 15, .newline = true});
    int startMinute = MinuteOfDay(start);
    session.console.chatActive = true;
    session.display.cursorRow = 3;
    session.display.cursorCol = 1;
    session.inputText.clear();
    ChatLines(session);

    session.inputText.clear();
    NewLines(session, 2);
    LocalTime end = System().Now();
    PrintAt(session, "Sysop CHAT ended at " + ClockText(end), {.fg = 15, .newline = true});
    // Only minutes of the day are compared, so a chat past midnight comes out negative: 23:50 to
    // 00:10 is 10 - 1430 = -1420, and adding 1440 gives 20.
    int chatMinutes = MinuteOfDay(end) - startMinute;
    if (chatMinutes < 0) chatMinutes += kMinutesPerDay;
    AdjustCallerTime(session, -chatMinutes);
    DrawStatusLine(session);
    session.console.chatActive = false;

    // Put back only after the closing lines are printed, so the sysop sees them too. If the local
    // screen was off before, the chat is wiped from it.
    session.display.localDisplay = display;
    if (!session.display.localDisplay) {
        LocalScreen& screen = *session.display.local;
        screen.SetAttribute(kLightGreyOnBlack);
        screen.SetViewport(1, 25);
        screen.ClearViewport();
    }

    PressEnter(session);
    ResumeInput(session, held);
}

}  // namespace ruf
