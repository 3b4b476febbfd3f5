/*
 * Checks DrawBox by what ends up on a screen that interprets the bytes sent to the caller: frame
 * characters, title, fill and shadow, each with its colour. Tests that depend on what lies under a
 * box print that text first, as the draw covers or darkens it. The last test checks how SaveScreen
 * packs the platform's own screen into words.
 */
#include "screen/box.h"

#include <gtest/gtest.h>

#include "screen/display.h"
#include "screen/screen_save.h"
#include "support/door_fixture.h"

namespace ruf::test {
namespace {

using BoxTest = DoorFixture;

// Builds a string from (count, character code) pairs, so a frame row can be given as its runs: {1,
// 218}, {10, 196}, {1, 191} is the top of a box 12 wide.
std::string Chars(std::initializer_list<std::pair<int, uint8_t>> runs) {
    std::string text;
    for (auto [count, ch] : runs)
        text += std::string(static_cast<size_t>(count), static_cast<char>(ch));
    return text;
}

TEST_F(BoxTest, TitledDoubleFrameIsEightyColumns) {
    DrawBox(session, 1, 1, 22, 80, 2, 15, 0, 0, 0, ' ', -1, "RUF v1.0", 1, 7);
    LocalScreen screen = harness.CallerScreen();
    // The title with its blanks takes 10 columns and its two end pieces 2, which leaves 78 - 12 =
    // 66 for the line, 33 on each side.
    EXPECT_EQ(screen.RowText(1), Chars({{1, 201}, {33, 205}, {1, 181}}) + " RUF v1.0 " +
                                     Chars({{1, 198}, {33, 205}, {1, 187}}));
    EXPECT_EQ(screen.At(1, 1).attr, 0x0F);
    EXPECT_EQ(screen.At(1, 36).attr, 0x71);
    EXPECT_EQ(screen.At(10, 1).ch, 186);
    EXPECT_EQ(screen.At(10, 80).ch, 186);
    EXPECT_EQ(screen.RowText(22), Chars({{1, 200}, {78, 205}, {1, 188}}));
}

TEST_F(BoxTest, TitleTooLongIsDroppedAndOddRestsPadTheRight) {
    // Inner width 10: a title of 6 fits, one of 7 does not.
    DrawBox(session, 2, 1, 4, 12, 1, 7, 0, 0, 0, ' ', -1, "ABCDEFG", 7, 0);
    // Blanks and end pieces add 4 to a title: 6 + 4 fills the inner 10 exactly, 7 + 4 does not
    // fit.
    DrawBox(session, 6, 1, 8, 12, 1, 7, 0, 0, 0, ' ', -1, "ABCDEF", 7, 0);
    DrawBox(session, 10, 1, 12, 12, 4, 7, 0, 0, 0, ' ', -1, "ABC", 7, 0);
    LocalScreen screen = harness.CallerScreen();
    EXPECT_EQ(screen.RowText(2).substr(0, 12), Chars({{1, 218}, {10, 196}, {1, 191}}));
    EXPECT_EQ(screen.RowText(6).substr(0, 12),
              Chars({{1, 218}, {1, 180}}) + " ABCDEF " + Chars({{1, 195}, {1, 191}}));
    // "ABC" takes 7 of the 10 columns; of the 3 left over, 1 goes to the left and 2 to the right.
    EXPECT_EQ(screen.RowText(10).substr(0, 12), Chars({{1, 213}, {1, 205}, {1, 181}}) + " ABC " +
                                                    Chars({{1, 198}, {2, 205}, {1, 184}}));
    EXPECT_EQ(screen.At(11, 1).ch, 179);
}

TEST_F(BoxTest, FillPaintsTheInsideAndStyleZeroIsBlank) {
    PrintAt(session, "xxxxxxxx", {.fg = 7, .row = 3, .col = 1});
    DrawBox(session, 2, 1, 4, 6, 1, 2, 0, 15, 1, 176, -1, "", 0, 0);
    DrawBox(session, 2, 11, 4, 16, 0, 7, 4, 0, 0, ' ', -1, "", 0, 0);
    LocalScreen screen = harness.CallerScreen();
    // The box ends at column 6, so the last two of the eight x's survive.
    EXPECT_EQ(screen.RowText(3).substr(0, 8), Chars({{1, 179}, {4, 176}, {1, 179}}) + "xx");
    EXPECT_EQ(screen.At(3, 2).attr, 0x1F);
    EXPECT_EQ(screen.RowText(2).substr(10, 6), "      ");
    // Style 0 still paints its border cells, as blanks in the frame's colours: 7 on 4 is 0x47.
    EXPECT_EQ(screen.At(2, 11).attr, 0x47);
}

TEST_F(BoxTest, ShadowKeepsTheCharactersAndDarkensThem) {
    PrintAt(session, "ABCDEFGHIJ", {.fg = 14, .row = 3, .col = 1});
    PrintAt(session, "abcdefghij", {.fg = 4, .row = 5, .col = 1});
    PrintAt(session, "0123456789", {.fg = 15, .row = 6, .col = 1});
    DrawBox(session, 2, 1, 5, 6, 1, 7, 0, 0, 0, ' ', 0, "", 0, 0);
    LocalScreen screen = harness.CallerScreen();
    // Right of the box: the characters stay; yellow becomes brown, red dark grey.
    EXPECT_EQ(screen.RowText(3).substr(6, 2), "GH");
    EXPECT_EQ(screen.At(3, 7).attr, 0x06);
    EXPECT_EQ(screen.RowText(5).substr(6, 2), "gh");
    EXPECT_EQ(screen.At(5, 8).attr, 0x08);
    // Under the box, from two columns in: white becomes light grey.
    EXPECT_EQ(screen.RowText(6).substr(0, 8), "01234567");
    EXPECT_EQ(screen.At(6, 2).attr, 0x0F);
    EXPECT_EQ(screen.At(6, 3).attr, 0x07);
    EXPECT_EQ(screen.At(6, 8).attr, 0x07);

    for (int16_t none : {-1, 8}) {
        // The earlier draw did send this cursor move to the shadow's first cell, so its bytes must
        // go before the search.
        sent().clear();
        DrawBox(session, 2, 1, 5, 6, 1, 7, 0, 0, 0, ' ', none, "", 0, 0);
        EXPECT_EQ(sent().find("[3;7f"), std::string::npos) << none;
    }
}

TEST_F(BoxTest, SavedScreenHoldsCharacterAndAttribute) {
    PrintAt(session, "Hi", {.fg = 14, .bg = 1, .row = 2, .col = 3});
    SavedScreen cells{};
    SaveScreen(platform().screen, cells, 0, 1);
    // Row 2, column 3 is index (2 - 1) * 80 + (3 - 1) = 82; foreground 14 on background 1 gives
    // 0x1E.
    EXPECT_EQ(cells[80 + 2], 'H' | (0x1E << 8));
    EXPECT_EQ(cells[80 + 3], 'i' | (0x1E << 8));
    const LocalScreen::Cell last = platform().screen.At(25, 80);
    EXPECT_EQ(cells[1999], last.ch | (last.attr << 8));
}

}  // namespace
}  // namespace ruf::test
