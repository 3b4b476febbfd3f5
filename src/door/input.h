// The one input path: LineInput merges the caller's and the sysop's keys and, on every turn,
// keeps the call alive and honest; the press-Enter prompts and the flushes wrap it.
#pragma once

#include <cstdint>
#include <string>

#include "screen/display.h"
#include "terminal/local_screen.h"

namespace ruf {

struct DoorSession;
struct LineInputOptions {
    int maxLength = 0;      // 0 or less: no limit
    int32_t timeLimit = 0;  // seconds, 0 none; the absolute value is used
    int echoFg = 15;
    int echoBg = 0;
    int autoReturn = 0;  // 1 returns at the limit, 0 refuses with a bell, else no limit
    std::string prompt;  // colour markup
    int promptFg = 11;
    int promptBg = 0;
    int row = 0;               // 0: current row
    int col = 0;               // 0: current column
    int echo = 1;              // 1 shows accepted characters
    bool newlineAfter = true;  // Enter moves the output to the next line
};

// Result in session.inputText ("-1" when the time limit ran out) and session.lastKeyCode.
void LineInput(DoorSession& session, const LineInputOptions& options);
void PressEnter(DoorSession& session);
void PressEnterOrExit(DoorSession& session);
// The input loop's prompts, for the file displays to stop at.
inline constexpr PageWaits kInputLoopWaits{&PressEnter, &PressEnterOrExit};
void FlushInput(DoorSession& session, int which);
void CheckIdle(DoorSession& session, int32_t& lastActivity);
// The idle limit in seconds: keyboardTimeout, taken as 300 below 60.
int IdleLimitSeconds(DoorSession& session);
// Redraws the status line (and with it the time accounting) once in each half minute of the
// clock; the flag remembers that this half minute's redraw is done.
void RefreshStatusLine(DoorSession& session, bool& refreshedThisSlot);
// Ends the call when the caller's time is used up.
void EndCallIfTimeUsedUp(DoorSession& session);
void KeyCode(DoorSession& session, const std::string& key);
int32_t SecondsSinceMidnight();
[[noreturn]] void OnCarrierLost(DoorSession& session);
// Opens the caller's line for the session's port and kind; a FOSSIL that is not there ends the
// call.
void OpenCallerPort(DoorSession& session);
void FlushLocalKeyboard();
void LocalBackspace(LocalScreen& screen, int& row, int& col);

}  // namespace ruf
