// The one output operation with its colour markup, the screen clear and line advance, the
// two file displays, the error report and the PC-clock wait.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ruf {

struct DoorSession;

// PrintAt's arguments after the text; the defaults are the quiet ones.
struct PrintOptions {
    int fg = 15;
    int bg = 0;
    bool blink = false;
    bool beep = false;
    int row = 0;  // 0 keeps cursorRow
    int col = 0;  // 0 keeps cursorCol
    bool newline = false;
    bool centre = false;
    int caseMode = 0;  // 1 upper, -1 lower, anything else unchanged
    bool markup = false;
    bool suppressPairs = false;  // echoed keys: delimiter pairs stay as the caller typed them
};

// Shows text on the local screen and sends it to the caller in one write each. The
// case-converted text is written back into the caller's variable.
void PrintAt(DoorSession& session, std::string& text, const PrintOptions& options);
void PrintAt(DoorSession& session, std::string_view text, const PrintOptions& options);

void ClearScreen(DoorSession& session, int& background);
void ClearScreen(DoorSession& session, int&& background);
void NewLines(DoorSession& session, int count);
// The press-Enter prompts a file display stops at. The input loop lives above the display, so
// the door hands its prompts in.
struct PageWaits {
    void (*pressEnter)(DoorSession& session) = nullptr;
    void (*pressEnterOrExit)(DoorSession& session) =
        nullptr;  // the caller may answer E to end the display
};

void ShowTextFile(DoorSession& session, const std::string& fileName, int pauseAtEnd, int mode,
                  const PageWaits& waits);
void SendFileBlocks(DoorSession& session, const std::string& fileName, int waitMode, int noStop,
                    const PageWaits& waits);
// Shows the error, logs it to GANTRY.ERR and standard error (with the file it is about, when
// there is one) and ends the program with the run-time error's exit code.
[[noreturn]] void ReportError(DoorSession& session, int errorNumber, int lineNumber,
                              const std::string& fileName = "");
// Waits by the PC clock: 18 ticks of 1/18.2 s for each second. Reads no keys.
void WaitSeconds(DoorSession& session, int seconds);
// How long WaitSeconds(session, seconds) waits, in milliseconds.
int64_t PcClockMs(int seconds);

}  // namespace ruf
