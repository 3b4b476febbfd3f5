// The output path on fuzzed input: PrintAt's colour markup, the local screen's ANSI
// interpreter, and the two file displays on fuzzed screen files.
#include <cctype>
#include <cstdint>
#include <string>

#include "door/input.h"
#include "screen/display.h"
#include "screen/markup.h"
#include "session/session.h"
#include "support/fuzz_entries.h"
#include "support/harness.h"
#include "support/remote_call.h"
#include "terminal/local_screen.h"

namespace ruf::test {

namespace {

// The input's first bytes choose PrintAt's arguments and the caller's terminal; a short
// input leaves them at zero.
struct PrintCase {
    PrintOptions options;
    bool ansiDetected = false;
    bool colorGraphics = false;
    std::string text;
};

PrintCase ReadPrintCase(std::string_view input) {
    constexpr size_t kHeader = 5;
    uint8_t header[kHeader] = {};
    for (size_t i = 0; i < kHeader && i < input.size(); ++i)
        header[i] = static_cast<uint8_t>(input[i]);
    const uint8_t flags = header[0];
    PrintCase c;
    c.options = PrintOptions{
        .fg = static_cast<int8_t>(header[1]),
        .bg = static_cast<int8_t>(header[2]),
        .blink = (flags & 1) != 0,
        .beep = (flags & 2) != 0,
        .row = header[3] % 30,
        .col = header[4] % 90,
        .newline = (flags & 4) != 0,
        .centre = (flags & 8) != 0,
        .caseMode = header[3] / 30 % 3 - 1,
        .markup = (flags & 16) != 0,
        .suppressPairs = (flags & 32) != 0,
    };
    c.ansiDetected = (flags & 64) != 0;
    c.colorGraphics = (flags & 128) != 0;
    c.text = std::string(input.substr(std::min(kHeader, input.size())));
    return c;
}

// The text with every ESC "[" ... letter sequence taken out.
std::string WithoutColourSequences(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\x1b' || i + 1 >= text.size() || text[i + 1] != '[') {
            plain += text[i];
            continue;
        }
        i += 2;
        while (i < text.size() && !std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
    }
    return plain;
}

void RequireCursorOnScreen(const LocalScreen& screen) {
    Require(screen.CursorRow() >= 1 && screen.CursorRow() <= LocalScreen::kRows &&
                screen.CursorCol() >= 1 && screen.CursorCol() <= LocalScreen::kCols,
            "the local cursor left the screen");
}

// The caller presses this key whenever the door waits.
void CallerAnswers(DoorHarness& harness, const std::string& key) {
    harness.platform.onIdle = [&harness, key] { harness.platform.line.Type(key); };
}

constexpr char kScreenFile[] = "SCREEN.RUF";

}  // namespace

void FuzzPrintAt(std::string_view input) {
    DoorHarness harness;
    DoorSession& session = harness.door.session;
    StartRemoteCall(harness);
    PrintCase c = ReadPrintCase(input);
    session.display.ansiDetected = c.ansiDetected;
    session.display.colorGraphics = c.colorGraphics;
    RunToItsEnd([&] { PrintAt(session, c.text, c.options); });
    Require(session.display.cursorRow >= 1 && session.display.cursorRow <= 23,
            "cursorRow left rows 1-23");
    Require(session.display.cursorCol >= 1 && session.display.cursorCol <= 80,
            "cursorCol left columns 1-80");
    RequireCursorOnScreen(harness.platform.screen);
    MarkedUpText marked;
    ApplyMarkup(session, c.text, c.options.fg, c.options.bg, c.options.blink, c.options.markup,
                c.options.suppressPairs, marked);
    Require(marked.visible.size() <= c.text.size(), "the visible text grew");
    // A terminal without colour sees what a colour terminal shows, without the colours, as
    // long as no prefix code stands in the text (those the visible text drops before any
    // delimiter, paired or not).
    if (c.options.markup && !c.options.suppressPairs &&
        c.text.find_first_of("\x1b*%") == std::string::npos)
        Require(WithoutColourSequences(marked.coloured) == marked.visible,
                "the visible text differs from the coloured text");
}

void FuzzLocalScreen(std::string_view input) {
    // The whole screen as the file displays use it, then the text area with the cursor on
    // the status line below it, as the status line leaves it.
    for (int bottom : {LocalScreen::kRows, 23}) {
        LocalScreen screen;
        screen.SetViewport(1, bottom);
        if (bottom != LocalScreen::kRows) screen.SetCursor(LocalScreen::kRows, LocalScreen::kCols);
        for (char c : input) {
            screen.Write(std::string_view(&c, 1));
            RequireCursorOnScreen(screen);
        }
        Require(screen.ViewTop() == 1 && screen.ViewBottom() == bottom, "the viewport moved");
    }
}

void FuzzShowTextFile(std::string_view input) {
    DoorHarness harness;
    DoorSession& session = harness.door.session;
    StartRemoteCall(harness);
    CallerAnswers(harness, "\r");
    harness.WriteFile(kScreenFile, std::string(input));
    RunToItsEnd([&] {
        ShowTextFile(session, kScreenFile, 1, 1, kInputLoopWaits);
        ShowTextFile(session, kScreenFile, 0, 2, kInputLoopWaits);
    });
    RequireCursorOnScreen(harness.platform.screen);
}

void FuzzSendFileBlocks(std::string_view input) {
    DoorHarness harness;
    DoorSession& session = harness.door.session;
    StartRemoteCall(harness);
    harness.WriteFile(kScreenFile, std::string(input));
    LocalScreen& screen = harness.platform.screen;
    // Up to the DOS end-of-file mark, the whole screen reaches a caller who does not stop it.
    const std::string screenBytes(input.substr(0, input.find('\x1a')));
    for (const char* key : {"\r", "Q"}) {
        CallerAnswers(harness, key);
        harness.platform.line.sent.clear();
        bool shown = false;
        RunToItsEnd([&] {
            SendFileBlocks(session, kScreenFile, key[0] == 'Q' ? 2 : 1, 0, kInputLoopWaits);
            shown = true;
        });
        if (shown && key[0] == '\r')
            Require(harness.platform.line.sent.starts_with(screenBytes),
                    "the caller did not get the whole screen");
        Require(screen.ViewTop() == 1 && screen.ViewBottom() == 23,
                "the text viewport was not put back");
        RequireCursorOnScreen(screen);
    }
}

}  // namespace ruf::test
