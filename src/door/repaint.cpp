// Rebuilds the text area from a saved screen on both screens, in runs of one colour, so the
// caller's terminal gets the same characters in the same colours back.
#include <string>

#include "door/sysop.h"
#include "screen/display.h"
#include "session/session.h"

namespace ruf {

namespace {

constexpr int kTextRows = 23;
constexpr int kCols = 80;

struct CellColour {
    int fg = 0;
    int bg = 0;
    bool blink = false;
    bool operator==(const CellColour&) const = default;
};

CellColour ColourOf(uint16_t cell) {
    CellColour colour;
    SplitAttribute(colour.fg, colour.bg, cell >> 8);
    if (colour.fg > 15) {
        colour.fg -= 16;
        colour.blink = true;
    }
    return colour;
}

// The console device never leaves these on the screen; sent raw they would move the
// caller's cursor, clear the caller's screen (form feed) or start a sequence.
char Shown(uint16_t cell) {
    char ch = static_cast<char>(cell & 0xFF);
    switch (ch) {
        case 0:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
        case 13:
        case 26:
        case 27:
            return ' ';
        default:
            return ch;
    }
}

void PrintRun(DoorSession& session, const std::string& run, const CellColour& colour,
              bool newline = false) {
    PrintAt(session, run,
            {.fg = colour.fg, .bg = colour.bg, .blink = colour.blink, .newline = newline});
}

}  // namespace

void SplitAttribute(int& fg, int& bg, int attribute) {
    bg = (attribute / 16) & 7;
    fg = (attribute & 15) + ((attribute & 128) ? 16 : 0);
}

void RepaintScreen(DoorSession& session, const SavedScreen& cells) {
    ClearScreen(session, 0);
    // While repainting, the local console wraps past the last text row without scrolling,
    // as the PC console does: row 23 fills all 80 columns.
    LocalScreen& screen = *session.display.local;
    int viewTop = screen.ViewTop();
    int viewBottom = screen.ViewBottom();
    screen.SetViewport(1, 25);

    CellColour previous = ColourOf(cells[0]);
    std::string run;
    for (int row = 1; row <= kTextRows; ++row) {
        for (int col = 1; col <= kCols; ++col) {
            uint16_t cell = cells[(row - 1) * kCols + col - 1];
            CellColour colour = ColourOf(cell);
            if (colour == previous) {
                run += Shown(cell);
                continue;
            }
            PrintRun(session, run, previous);
            PrintRun(session, std::string(1, Shown(cell)), colour);
            run.clear();
            previous = colour;
        }
        PrintRun(session, run, previous, row < kTextRows);
        run.clear();
    }
    screen.SetViewport(viewTop, viewBottom);
}

}  // namespace ruf
