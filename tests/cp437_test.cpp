/*
 * Checks the table that turns PC character codes into Unicode, both as single glyphs and as UTF-8
 * text, and the two lookups that turn a glyph back into a code. The lookups split the set between
 * them: one answers for codes from 128 up, the other for codes 1 to 31 and 127, and both give -1
 * for a plain letter.
 */
#include "terminal/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <set>
#include <string>

namespace ruf {
namespace {

std::string Utf8(uint8_t code) {
    std::string out;
    AppendCp437Utf8(out, code);
    return out;
}

TEST(Cp437, SpotChecks) {
    EXPECT_EQ(Utf8(0xB3), "│");
    EXPECT_EQ(Utf8(0xC9), "╔");
    EXPECT_EQ(Utf8(0xDB), "█");
    EXPECT_EQ(Utf8(0x01), "☺");
    EXPECT_EQ(Utf8(0x18), "↑");
    EXPECT_EQ(Utf8(0x7F), "⌂");
    EXPECT_EQ(Utf8(0xE1), "ß");
    EXPECT_EQ(Utf8(0x00), " ");
    EXPECT_EQ(Utf8('A'), "A");
    EXPECT_EQ(Utf8(0xFF), "\u00A0");
}

// The loop starts at 1 because code 0 is shown as a blank, the same glyph as code 32, and would
// spoil the count of 255 different glyphs.
TEST(Cp437, EveryCodeShowsAGlyphAndHighCodesReadBack) {
    std::set<char32_t> glyphs;
    for (int code = 1; code < 256; ++code) {
        char32_t g = Cp437Glyph(static_cast<uint8_t>(code));
        // Nothing reaches the terminal as a control character.
        EXPECT_TRUE(g >= 0x20 && g != 0x7F && (g < 0x80 || g >= 0xA0)) << code;
        glyphs.insert(g);
        if (code >= 32 && code < 127) {
            EXPECT_EQ(g, static_cast<char32_t>(code));
        }
        if (code >= 128) {
            EXPECT_EQ(Cp437HighCode(g), code);
        }
        if (code < 32 || code == 127) {
            EXPECT_EQ(Cp437LowCode(g), code);
        }
    }
    EXPECT_EQ(glyphs.size(), 255u);  // no glyph twice
    EXPECT_EQ(Cp437HighCode(U'€'), -1);
    EXPECT_EQ(Cp437HighCode(U'A'), -1);
    EXPECT_EQ(Cp437LowCode(U'A'), -1);
    EXPECT_EQ(Cp437LowCode(U' '), -1) << "code 0 is no glyph to read back";
}

// The C library's own table of the PC set is an independent check of codes 128-255.
TEST(Cp437, HighHalfMatchesTheSystemConverter) {
    iconv_t cd = iconv_open("UTF-8", "IBM437");
    if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no IBM437 converter installed";
    for (int code = 128; code < 256; ++code) {
        char in = static_cast<char>(code);
        char out[8] = {};
        char* inPtr = &in;
        char* outPtr = out;
        size_t inLeft = 1, outLeft = sizeof out;
        ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1)) << code;
        // iconv moves outPtr past the last byte it wrote, so the range from out to outPtr is
        // exactly one converted character.
        EXPECT_EQ(Utf8(static_cast<uint8_t>(code)), std::string(out, outPtr)) << code;
    }
    iconv_close(cd);
}

}  // namespace
}  // namespace ruf
