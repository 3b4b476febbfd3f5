#include "terminal/local_screen.h"

#include <gtest/gtest.h>

namespace ruf {
namespace {

TEST(LocalScreen, PositionsColoursAndWraps) {
    LocalScreen screen;
    screen.SetViewport(1, 23);
    screen.Write("\x1b[2J\x1b[5;10f\x1b[1;33;44mHi");
    EXPECT_EQ(screen.At(5, 10).ch, 'H');
    EXPECT_EQ(screen.At(5, 10).attr, 0x1E);  // yellow on blue
    screen.Write("\x1b[0;31;40m\x1b[23;79fabc");
    // Writing past column 80 wraps and scrolls inside the viewport, never into row 24.
    EXPECT_EQ(screen.At(22, 79).ch, 'a');
    EXPECT_EQ(screen.At(23, 1).ch, 'c');
    EXPECT_EQ(screen.At(24, 1).ch, ' ');
    EXPECT_EQ(screen.At(23, 1).attr, 0x04);
}

TEST(LocalScreen, BlinkSaveRestoreAndErase) {
    LocalScreen screen;
    screen.Write("\x1b[5;1;37;41mX");
    EXPECT_EQ(screen.At(1, 1).attr, 0xCF);
    screen.Write("\x1b[0m\x1b[3;3H\x1b[sabc\x1b[uZ\x1b[K");
    EXPECT_EQ(screen.RowText(3).substr(0, 6), "  Z   ");
    screen.Write("\x1b[10;10H\x1b[2A\x1b[3C\x1b[1D\x07*");
    EXPECT_EQ(screen.At(8, 12).ch, '*');
    screen.Write("\r\b\x1b[8;5HQ\b\bW");
    EXPECT_EQ(screen.At(8, 4).ch, 'W');
}

// The door's writes end anywhere: in the middle of a sequence, a number or a run of text
// that wraps. Every split of the same bytes must draw the same screen.
TEST(LocalScreen, AnySplitOfTheBytesDrawsTheSameScreen) {
    const std::string longParameters = "\x1b[" + std::string(70, '0') + ";31mL";
    std::string manyParameters = "\x1b[";
    for (int i = 0; i < 17; ++i) manyParameters += "0;";
    manyParameters += "34mM";
    const std::string cases[] = {
        "\x1b[2J\x1b[5;10f\x1b[1;33;44mHi\x1b[0m there",
        "\x1b[23;75f" + std::string(90, 'w') + "\r\nend\x1b[s\x1b[1;1H\x1b[uX",
        "\x1b[?25l\x1b[=7h\x1b[12;40R\x1bXtext\x1b[5;1;37;41m\tT\b\x07\x1a\0Z",
        longParameters,
        manyParameters,
        // An empty first number, a final byte that is a control, an ESC eating an ESC.
        "\x1b[;5Hx\x1b[3\rK\x1b\x1b[2Jz\x1b[1;;44mC\x1b[mc",
        // One colour sequence again and again over different colours: it keeps the blink.
        "\x1b[1;33;44mA\x1b[0m\x1b[5mB\x1b[1;33;44mC\x1b[22mD\x1b[1;33;44mE",
        // The door's own colours, resets and positions beside their near misses: a number
        // of three digits, a zero, a missing one, another final byte, a cut-off end.
        "\x1b[0;37;40mA\x1b[5;33;41mB\x1b[0;3;44mC\x1b[0mD\x1b[9;38;48mE\x1b[12;5fF"
        "\x1b[3;123HG\x1b[100;2fH\x1b[0;0HI\x1b[7;Hj\x1b[;9fk\x1b[4;4Al\x1b[0;37;40",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        LocalScreen whole;
        whole.SetViewport(1, 23);
        whole.Write(bytes);
        for (size_t split = 0; split <= bytes.size(); ++split) {
            LocalScreen parts;
            parts.SetViewport(1, 23);
            parts.Write(std::string_view(bytes).substr(0, split));
            parts.Write(std::string_view(bytes).substr(split));
            ASSERT_EQ(parts.Cells(), whole.Cells()) << "split at " << split;
            ASSERT_EQ(parts.CursorRow(), whole.CursorRow()) << "split at " << split;
            ASSERT_EQ(parts.CursorCol(), whole.CursorCol()) << "split at " << split;
        }
        LocalScreen bytewise;
        bytewise.SetViewport(1, 23);
        for (char c : bytes) bytewise.Write(std::string_view(&c, 1));
        EXPECT_EQ(bytewise.Cells(), whole.Cells());
    }
    // Parameters past the 64th byte are ignored (the red here), and separators past the
    // fifteenth run the numbers together into the last one (the blue here).
    LocalScreen oddities;
    oddities.Write(cases[5]);
    EXPECT_EQ(oddities.RowText(1).substr(0, 12), "    xK[2JzCc");
    EXPECT_EQ(oddities.At(1, 11).attr, 0x17);  // the empty number between is a reset
    EXPECT_EQ(oddities.At(1, 12).attr, 0x07);
    LocalScreen repeated;
    repeated.Write(cases[6]);
    const uint8_t attrs[] = {0x1E, 0x87, 0x9E, 0x96, 0x9E};
    for (int col = 1; col <= 5; ++col) EXPECT_EQ(repeated.At(1, col).attr, attrs[col - 1]) << col;
    LocalScreen screen;
    screen.Write(longParameters);
    EXPECT_EQ(screen.At(1, 1).attr, 0x07);
    screen.Write(manyParameters);
    EXPECT_EQ(screen.At(1, 2).attr, 0x01);
}

}  // namespace
}  // namespace ruf
