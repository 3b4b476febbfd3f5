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

}  // namespace
}  // namespace ruf
