#include "screen/markup.h"

#include <gtest/gtest.h>

#include <string>

#include "session/session.h"

namespace ruf::test {
namespace {

const std::string E = "\x1b";
const std::string kReset = E + "[0m";

// ESC "[" and the foreground and background pieces, as the caller's terminal receives them.
std::string Sgr(const std::string& pieces) {
    return E + "[" + pieces + "m";
}

TEST(ColorSequenceTest, DarkBlinksThroughItsZeroBrightAddsABlinkCopy) {
    struct Case {
        int fg;
        int bg;
        bool blink;
        bool colour;
        std::string expected;
    } cases[] = {
        {15, 0, false, true, Sgr("1;37;40")},
        {3, 4, false, true, Sgr("0;36;41")},
        {3, 4, true, true, Sgr("5;36;41")},
        {11, 1, true, true, Sgr("1;36;44") + Sgr("5;36;44")},
        {16, 8, false, true, Sgr("1;37;40")},  // out of range: white on black
        {-1, -1, true, true, Sgr("1;37;40") + Sgr("5;37;40")},
        {3, 4, false, false, Sgr("1;37;40")},  // no colour graphics: always white
        // The blink form follows the colour asked for, not the white sent instead.
        {3, 4, true, false, Sgr("5;37;40")},
        {12, 4, true, false, Sgr("1;37;40") + Sgr("5;37;40")},
    };
    DoorSession session;
    for (const Case& c : cases) {
        session.display.colorGraphics = c.colour;
        EXPECT_EQ(ColorSequence(session, c.fg, c.bg, c.blink), c.expected)
            << c.fg << "/" << c.bg << " blink " << c.blink << " colour " << c.colour;
        // Appended after what is there already, the blink edit lands in the new sequence.
        std::string out = Sgr("0;30;40");
        AppendColorSequence(out, session, c.fg, c.bg, c.blink);
        EXPECT_EQ(out, Sgr("0;30;40") + c.expected) << c.fg << "/" << c.bg << " appended";
    }
}

struct MarkupCase {
    std::string text;
    std::string coloured;
    std::string visible;
    int fg = 15;
    int bg = 0;
    bool blink = false;
    bool markup = true;
    bool suppressPairs = false;
    bool colour = true;
};

// The base colour (white on black) and each delimiter's pair colour, bright and dark.
const std::string W = Sgr("1;37;40");
const std::string kBack = kReset + W;
std::string Open(const std::string& colour) {
    return kReset + colour;
}
const std::string kYellow = Sgr("1;33;40");  // "{"
const std::string kBrown = Sgr("0;33;40");   // "*{"
const std::string kBlue = Sgr("1;34;40");    // "~"
const std::string kGreen = Sgr("1;32;40");   // "`"
const std::string kCyan = Sgr("1;36;40");    // "@"

// Every case runs through one kept result, as PrintAt keeps its own between prints.
TEST(ApplyMarkupTest, PairsPrefixesAndTheVisibleText) {
    const MarkupCase cases[] = {
        {"", W, ""},
        {"plain", W + "plain", "plain"},
        // Pairs: each delimiter pairs with the next one of its kind; an odd one is text.
        {"{Y{", W + Open(kYellow) + "Y" + kBack, "Y"},
        {"a{b", W + "a{b", "a{b"},
        {"{}", W + "{}", "{}"},
        {"{{", W + Open(kYellow) + kBack, ""},
        {"{{{", W + Open(kYellow) + kBack + "{", "{"},
        {"~a~`b`", W + Open(kBlue) + "a" + kBack + Open(kGreen) + "b" + kBack, "ab"},
        {"{a{{b{", W + Open(kYellow) + "a" + kBack + Open(kYellow) + "b" + kBack, "ab"},
        {"{a~b~c{", W + Open(kYellow) + "a" + Open(kBlue) + "b" + kBack + "c" + kBack, "abc"},
        // Overlapping pairs: the later pair's colour runs past the first one's end.
        {"{a~b{c~", W + Open(kYellow) + "a" + Open(kBlue) + "b" + kBack + "c" + kBack, "abc"},
        {"~{~{", W + Open(kBlue) + Open(kYellow) + kBack + kBack, ""},
        {"*{a~b~", W + "*{a" + Open(kBlue) + "b" + kBack, "ab"},
        // Prefixes: "*" dark, "%" blink, "%*" or "*%" both; only the last two characters count.
        {"*@x@", W + Open(Sgr("0;36;40")) + "x" + kBack, "x"},
        {"%@x@", W + Open(kCyan + Sgr("5;36;40")) + "x" + kBack, "x"},
        {"%*@x@", W + Open(Sgr("5;36;40")) + "x" + kBack, "x"},
        {"*%@x@", W + Open(Sgr("5;36;40")) + "x" + kBack, "x"},
        {"**{x{", W + "*" + Open(kBrown) + "x" + kBack, "*x"},
        {"%%{x{", W + "%" + Open(kYellow + Sgr("5;33;40")) + "x" + kBack, "%x"},
        {"%*%{x{", W + "%" + Open(Sgr("5;33;40")) + "x" + kBack, "%x"},
        {"{a{*~b~", W + Open(kYellow) + "a" + kBack + Open(Sgr("0;34;40")) + "b" + kBack, "ab"},
        // A prefix code before a closing or an unpaired delimiter stays in the coloured text;
        // the visible text drops it and the delimiter wherever they stand.
        {"{a*{", W + Open(kYellow) + "a*" + kBack, "a"},
        {"Fun 100%~ Club", W + "Fun 100%~ Club", "Fun 100 Club"},
        {"abc*", W + "abc*", "abc*"},
        {"x*%", W + "x*%", "x*%"},
        // The base colour starts the text and comes back after every pair.
        {"{x{",
         Sgr("1;37;40") + Sgr("5;37;40") + Open(kYellow) + "x" + kReset + Sgr("1;37;40") +
             Sgr("5;37;40"),
         "x", 15, 0, true},
        {"{x{", Sgr("0;31;44") + Open(Sgr("1;33;44")) + "x" + kReset + Sgr("0;31;44"), "x", 4, 1},
        {"*{x{", Sgr("5;32;40") + Open(Sgr("0;33;40")) + "x" + kReset + Sgr("5;32;40"), "x", 2, 0,
         true},
        {"{x{", W + Open(kYellow) + "x" + kBack, "x", 20, 9},
        // Pairs suppressed: prefix codes still leave the visible text; markup off: nothing does.
        {"%{x{", W + "%{x{", "x{", 15, 0, false, true, true},
        {"%{x{", W + "%{x{", "%{x{", 15, 0, false, false},
        {"%{x{", W + "%{x{", "%{x{", 15, 0, false, false, true},
        // No colour graphics: white everywhere, the blink forms as the colours asked for.
        {"{x{", W + Open(W) + "x" + kBack, "x", 4, 1, false, true, false, false},
        {"%{x{", W + Open(W + Sgr("5;37;40")) + "x" + kBack, "x", 4, 1, false, true, false, false},
        {"*%{x{", W + Open(Sgr("5;37;40")) + "x" + kBack, "x", 4, 1, false, true, false, false},
    };
    DoorSession session;
    MarkedUpText marked;
    for (const MarkupCase& c : cases) {
        session.display.colorGraphics = c.colour;
        ApplyMarkup(session, c.text, c.fg, c.bg, c.blink, c.markup, c.suppressPairs, marked);
        EXPECT_EQ(marked.coloured, c.coloured) << c.text;
        EXPECT_EQ(marked.visible, c.visible) << c.text;
    }
}

}  // namespace
}  // namespace ruf::test
