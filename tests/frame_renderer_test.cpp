/*
 * Checks the bytes FrameRenderer sends for a LocalScreen in two ways. Small changes are compared
 * with the exact string expected, and a long random run is fed to a model terminal whose cells and
 * cursor must then match the screen. The renderer sends differences from what its earlier frames
 * left behind, so one model has to receive the frames of a run in order, beginning with the first
 * full one. Invalidate makes the next frame a full one again.
 */
#include "terminal/frame_renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "terminal/cp437.h"

namespace ruf {
namespace {

// A small terminal of the kind the renderer targets: it understands exactly the sequences a
// frame may hold, and fails the test on anything else.
class TestTerminal {
  public:
    struct Cell {
        char32_t glyph = U'?';
        int fg = -1, bg = -1;
        bool blink = false;
    };

    // An ASSERT leaves only the function it stands in: after a failure inside Sequence this loop
    // carries on, so the caller has to look at HasFailure.
    void Feed(const std::string& bytes) {
        size_t i = 0;
        while (i < bytes.size()) {
            auto b = static_cast<unsigned char>(bytes[i]);
            if (b == 0x1b) {
                ASSERT_LT(i + 1, bytes.size());
                ASSERT_EQ(bytes[i + 1], '[');
                size_t end = i + 2;
                while (end < bytes.size() && !std::isalpha(static_cast<unsigned char>(bytes[end])))
                    ++end;
                ASSERT_LT(end, bytes.size());
                Sequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
                i = end + 1;
                continue;
            }
            ASSERT_GE(b, 0x20) << "control byte in a frame";
            char32_t glyph = b;
            // The lead byte gives the UTF-8 length, up to three bytes, which covers the CP437
            // glyphs. For ╔, bytes E2 95 94, the lead leaves 2, then (2 << 6) | 0x15 = 0x95 and
            // (0x95 << 6) | 0x14 = 0x2554.
            size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
            if (length > 1) glyph = b & (length == 2 ? 0x1F : 0x0F);
            for (size_t k = 1; k < length; ++k) glyph = (glyph << 6) | (bytes[i + k] & 0x3F);
            i += length;
            // There is no wrapping: a glyph in column 80 leaves col at 81, and another one without
            // a move fails here. So does a glyph before the first move, while row and col are
            // still 0.
            ASSERT_TRUE(row >= 1 && row <= 25 && col >= 1 && col <= 80) << "writing off screen";
            cells[(row - 1) * 80 + col - 1] = {glyph, fg, bg, blink};
            ++col;
            ++glyphsWritten;
        }
    }

    std::array<Cell, 2000> cells{};
    int row = 0, col = 0;  // unknown until the first move
    int fg = -1, bg = -1;
    bool blink = false;
    bool cursorVisible = true;
    int glyphsWritten = 0;

  private:
    void Sequence(const std::string& params, char final) {
        std::vector<int> values;
        std::string digits;
        bool privateMode = !params.empty() && params[0] == '?';
        // The added ';' flushes the last number, and an empty field counts as 0: "0;37;40" gives
        // {0, 37, 40} and "" gives {0}.
        for (char c : privateMode ? params.substr(1) + ";" : params + ";") {
            if (c == ';') {
                values.push_back(digits.empty() ? 0 : std::stoi(digits));
                digits.clear();
            } else {
                digits += c;
            }
        }
        // Missing and zero parameters take the default, so "7H" means row 7, column 1.
        auto value = [&](size_t i, int fallback) {
            return i < values.size() && values[i] > 0 ? values[i] : fallback;
        };
        if (privateMode) {
            ASSERT_EQ(values, std::vector<int>{25});
            ASSERT_TRUE(final == 'h' || final == 'l');
            cursorVisible = final == 'h';
        } else if (final == 'H') {
            row = value(0, 1);
            col = value(1, 1);
        } else if (final == 'C') {
            ASSERT_GT(col, 0) << "relative move from an unknown place";
            col += value(0, 1);
        } else if (final == 'J') {
            ASSERT_EQ(params, "2");
            // Clearing leaves the cursor alone and sets colours that match no SGR code, so a blank
            // left to the clear alone fails ExpectShows. A full frame has to write its blanks too.
            cells.fill(Cell{U' ', -1, -1, false});
        } else if (final == 'm') {
            for (int v : values) {
                if (v == 0) {
                    fg = bg = -1;
                    blink = false;
                } else if (v == 5 || v == 25) {
                    blink = v == 5;
                } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
                    fg = v;
                } else if (v >= 40 && v <= 47) {
                    bg = v;
                } else {
                    FAIL() << "SGR " << v;
                }
            }
        } else {
            FAIL() << "unexpected sequence " << params << final;
        }
    }
};

// SGR codes a PC attribute should show as: ANSI's colour order differs from the PC's.
void ExpectShows(const TestTerminal::Cell& cell, LocalScreen::Cell want, int index) {
    // The table swaps bits 0 and 2, blue and red. Attribute 0x1E has foreground 14, 90 + kAnsi[6]
    // = 93, and background 1, 40 + kAnsi[1] = 44. Bit 7 is blink, which leaves three bits for the
    // background.
    static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    int fg = want.attr & 15;
    EXPECT_EQ(cell.glyph, Cp437Glyph(want.ch)) << "cell " << index;
    EXPECT_EQ(cell.fg, fg < 8 ? 30 + kAnsi[fg] : 90 + kAnsi[fg - 8]) << "cell " << index;
    EXPECT_EQ(cell.bg, 40 + kAnsi[(want.attr >> 4) & 7]) << "cell " << index;
    EXPECT_EQ(cell.blink, (want.attr & 0x80) != 0) << "cell " << index;
}

void ExpectTerminalShows(const TestTerminal& term, const LocalScreen& screen) {
    for (int i = 0; i < 2000; ++i) ExpectShows(term.cells[i], screen.Cells()[i], i);
    EXPECT_EQ(term.row, screen.CursorRow());
    EXPECT_EQ(term.col, screen.CursorCol());
    EXPECT_EQ(term.cursorVisible, screen.CursorVisible());
}

// The first argument is the attribute in force, or -1 when it is unknown, which calls for a reset
// and the full set. From 0x07 to 0x8C the background stays 0, so only foreground 12 (91) and blink
// (5) are sent.
TEST(FrameRenderer, AttributesBecomeSgr) {
    EXPECT_EQ(AttributeSgr(-1, 0x07), "\x1b[0;37;40m");
    EXPECT_EQ(AttributeSgr(-1, 0xCF), "\x1b[0;97;41;5m");  // blinking white on red
    EXPECT_EQ(AttributeSgr(-1, 0x13), "\x1b[0;36;44m");    // cyan on blue
    EXPECT_EQ(AttributeSgr(0x07, 0x1E), "\x1b[93;44m");    // only what changed
    EXPECT_EQ(AttributeSgr(0x07, 0x8C), "\x1b[91;5m");
    EXPECT_EQ(AttributeSgr(0x8C, 0x0C), "\x1b[25m");
    EXPECT_EQ(AttributeSgr(0x4E, 0x4E), "");
}

TEST(FrameRenderer, LaterFramesWriteOnlyTheChangedCells) {
    LocalScreen screen;
    FrameRenderer renderer;
    std::string first = renderer.Frame(screen);
    EXPECT_EQ(first.rfind("\x1b[0m\x1b[?25l\x1b[2J", 0), 0u);
    EXPECT_EQ(renderer.Frame(screen), "");  // nothing changed

    screen.SetCell(5, 10, {'X', 0x1E});
    EXPECT_EQ(renderer.Frame(screen), "\x1b[?25l\x1b[5;10H\x1b[93;44mX\x1b[H\x1b[?25h");

    // One unchanged blank between two changes is rewritten (cheaper than a move); five are
    // jumped over.
    screen.SetCell(7, 1, {0xC9, 0x07});
    screen.SetCell(7, 3, {0xCD, 0x07});
    screen.SetCell(7, 9, {0xBB, 0x07});
    screen.SetCursor(24, 80);
    // The three glyphs from column 1 leave the cursor in column 4, and 4 + 5 = 9 is where the last
    // change lies.
    EXPECT_EQ(renderer.Frame(screen), "\x1b[?25l\x1b[7H\x1b[37;40m╔ ═\x1b[5C╗\x1b[24;80H\x1b[?25h");
}

TEST(FrameRenderer, CursorOnlyFramesMoveTheCursor) {
    LocalScreen screen;
    FrameRenderer renderer;
    renderer.Frame(screen);
    screen.SetCursor(12, 40);
    EXPECT_EQ(renderer.Frame(screen), "\x1b[12;40H");
    screen.SetCursor(12, 42);
    EXPECT_EQ(renderer.Frame(screen), "  ");  // rewriting two blanks is shorter than a move
    screen.SetCursor(12, 60);
    EXPECT_EQ(renderer.Frame(screen), "\x1b[18C");
    screen.SetCursorVisible(false);
    EXPECT_EQ(renderer.Frame(screen), "\x1b[?25l");
    renderer.Invalidate();
    std::string full = renderer.Frame(screen);
    EXPECT_EQ(full.rfind("\x1b[0m\x1b[?25l\x1b[2J", 0), 0u);
    // The last eight bytes are exactly the final move, so a sequence showing the cursor after it
    // would fail the comparison.
    EXPECT_EQ(full.substr(full.size() - 8), "\x1b[12;60H");  // stays hidden
}

// Many frames of random changes: after each one, the terminal shows exactly the screen.
TEST(FrameRenderer, TerminalAlwaysShowsTheScreen) {
    std::mt19937 random(437);
    LocalScreen screen;
    FrameRenderer renderer;
    TestTerminal term;
    for (int frame = 0; frame < 200; ++frame) {
        // Each tenth frame changes 300 cells, the others 0 to 11, so frames with no cell change
        // can come up as well.
        int changes = frame % 10 == 0 ? 300 : static_cast<int>(random() % 12);
        for (int k = 0; k < changes; ++k) {
            // Clustered colours, as real screens have, so runs and gaps both occur.
            auto attr = static_cast<uint8_t>(random() % 4 == 0 ? random() % 256 : 0x07);
            screen.SetCell(static_cast<int>(random() % 25) + 1, static_cast<int>(random() % 80) + 1,
                           {static_cast<uint8_t>(random() % 256), attr});
        }
        if (random() % 3 == 0)
            screen.SetCursor(static_cast<int>(random() % 25) + 1,
                             static_cast<int>(random() % 80) + 1);
        if (random() % 7 == 0) screen.SetCursorVisible(!screen.CursorVisible());
        if (frame == 150) renderer.Invalidate();
        term.Feed(renderer.Frame(screen));
        ExpectTerminalShows(term, screen);
        // Stops at the first bad frame: later ones build on the same terminal and could repeat its
        // errors cell by cell.
        if (HasFailure()) FAIL() << "after frame " << frame;
    }
}

}  // namespace
}  // namespace ruf
