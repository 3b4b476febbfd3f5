// The line for a UTF-8 terminal: which of the door's bytes leave as characters and which
// stay as they are, and what a UTF-8 keyboard's bytes give the door.
#include "terminal/utf8_codec.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/case_name.h"
#include "terminal/cp437.h"

namespace ruf {
namespace {

// Expected text comes from the CP437 table function itself, so the full-range loops check the
// codecs against it, while SpotChecks ties a few codes to literal characters.
std::string GlyphUtf8(uint8_t code) {
    std::string out;
    AppendCp437Utf8(out, code);
    return out;
}

TEST(Cp437ToUtf8, GlyphsBecomeCharactersAndWhatATerminalActsOnStays) {
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        auto byte = static_cast<uint8_t>(code);
        // Each code needs a fresh encoder: byte 27 opens an escape sequence, and a shared encoder
        // would take byte 28 as part of it.
        Cp437ToUtf8 encoder;
        std::string out = encoder.Encode(std::string(1, static_cast<char>(byte)));
        // Form feed (12) and DEL (127) are not in this set, so both are expected as glyphs.
        bool kept = code == 0 || code == 7 || code == 8 || code == 9 || code == 10 || code == 13 ||
                    code == 26 || code == 27 || (code >= 32 && code < 127);
        EXPECT_EQ(out, kept ? std::string(1, static_cast<char>(byte)) : GlyphUtf8(byte));
    }
}

TEST(Cp437ToUtf8, SpotChecks) {
    Cp437ToUtf8 encoder;
    EXPECT_EQ(encoder.Encode("\xC9\xCD\xBB"), "╔═╗");
    EXPECT_EQ(encoder.Encode("\x03\x04\x05\x06"), "♥♦♣♠") << "the card suits";
    EXPECT_EQ(encoder.Encode("\r\n\a\b\t"), "\r\n\a\b\t");
    // These three bytes are one character in UTF-8, but the encoder must treat its input as CP437
    // and turn each into its own glyph.
    EXPECT_EQ(encoder.Encode("\xEF\xBB\xBF"), "∩╗┐") << "the charset probe on a CP437 line";
}

TEST(Cp437ToUtf8, EscapeSequencesStayWholeEvenSplitAcrossSends) {
    // The literal breaks after \x1b because a hex escape would swallow the 7. ESC 7 is complete
    // after two bytes, so the \x04 behind it is a diamond again.
    const std::string text =
        "\x1b[1;31m\xDB\x1b[2J\x1b[H\x1b[6n\x1b[?25l\x04\x1b"
        "7\x04";
    const std::string expected =
        "\x1b[1;31m█\x1b[2J\x1b[H\x1b[6n\x1b[?25l♦\x1b"
        "7♦";
    // Both end cuts are included, so an empty send must neither emit anything nor disturb the
    // state carried to the next one.
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        Cp437ToUtf8 encoder;
        std::string out = encoder.Encode(text.substr(0, cut));
        out += encoder.Encode(text.substr(cut));
        EXPECT_EQ(out, expected) << "split after " << cut;
    }
    Cp437ToUtf8 encoder;
    // A sequence ends at its final byte: a glyph right after it is a glyph again.
    EXPECT_EQ(encoder.Encode("\x1b[0m\x10"), "\x1b[0m►");
}

TEST(Utf8ToCp437, CharactersOfTheSetGiveTheirCodes) {
    // Starts at 128 because a default decoder drops the characters of the low glyphs, as the card
    // suit case shows.
    for (int code = 128; code < 256; ++code) {
        Utf8ToCp437 decoder;
        EXPECT_EQ(decoder.Decode(GlyphUtf8(static_cast<uint8_t>(code))),
                  std::string(1, static_cast<char>(code)))
            << code;
    }
    Utf8ToCp437 decoder;
    EXPECT_EQ(decoder.Decode("Ab1 \r\x1b[A\x7F"), "Ab1 \r\x1b[A\x7F") << "ASCII as it is";
    EXPECT_EQ(decoder.Decode("é"), "\x82");
}

struct DecodeCase {
    const char* name;
    std::string utf8;
    std::string keys;      // the door's keys
    // Differs from keys where a character's code is below 32 or is 127: a heart gives no key but
    // draws as \x03.
    std::string onScreen;  // with the low glyphs, as a screen draws them
};

void PrintTo(const DecodeCase& test, std::ostream* out) {
    *out << test.name;
}

// Malformed input vanishes without taking valid neighbours along. In E2 C3 A9, C3 ends the
// unfinished E2 sequence and starts its own, so C3 A9 still gives \x82. C0 AF and E0 80 AF are
// long spellings of 2F and give nothing; the plain slash alone survives.
const DecodeCase kDecodeCases[] = {
    {"no CP437 form", "a€b😀c", "abc", "abc"},
    {"zero-width no-break space",
     "\xEF\xBB\xBF"
     "x",
     "x", "x"},
    {"card suit", "♥x", "x", "\x03x"},
    {"house glyph", "⌂", "", "\x7F"},
    {"lone continuation bytes",
     "a\x80\xBF"
     "b",
     "ab", "ab"},
    {"sequence cut short by ASCII",
     "\xE2\x95"
     "a\xC3",
     "a", "a"},
    {"sequence cut short by another", "\xE2\xC3\xA9", "\x82", "\x82"},
    {"overlong slash", "\xC0\xAF\xE0\x80\xAF/", "/", "/"},
    {"bytes that start nothing",
     "\xF8\xFF\xFE"
     "z",
     "z", "z"},
};

class Utf8Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, GivesTheSameCodesHoweverTheBytesAreSplit) {
    const DecodeCase& test = GetParam();
    for (bool lowGlyphs : {false, true}) {
        const std::string& expected = lowGlyphs ? test.onScreen : test.keys;
        for (size_t cut = 0; cut <= test.utf8.size(); ++cut) {
            // A new decoder for each cut, since a case may end mid-sequence, as the one ending in
            // C3 does.
            Utf8ToCp437 decoder(lowGlyphs);
            std::string out = decoder.Decode(test.utf8.substr(0, cut));
            out += decoder.Decode(test.utf8.substr(cut));
            EXPECT_EQ(out, expected) << (lowGlyphs ? "screen" : "keys") << ", split after " << cut;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Decode, ::testing::ValuesIn(kDecodeCases), test::kCaseName);

TEST(Utf8ToCp437, ResetForgetsAHalfSequence) {
    Utf8ToCp437 decoder;
    EXPECT_EQ(decoder.Decode("\xE2\x95"), "");
    decoder.Reset();
    // Without the reset, E2 95 90 would complete ═ and give \xCD before the a. After it, 90 is a
    // lone continuation byte and is dropped.
    EXPECT_EQ(decoder.Decode("\x90"
                             "a"),
              "a");
}

TEST(Utf8Codecs, EveryGlyphRoundTripsThroughTheScreensDecoder) {
    std::string everyGlyph;
    for (int code = 1; code < 256; ++code)
        if (code != 7 && code != 8 && code != 9 && code != 10 && code != 13 && code != 26 &&
            code != 27)
            everyGlyph += static_cast<char>(code);
    Cp437ToUtf8 encoder;
    // Low glyphs must be on, or codes such as 1 to 6 and 127 would be lost on the way back.
    Utf8ToCp437 screen(true);
    EXPECT_EQ(screen.Decode(encoder.Encode(everyGlyph)), everyGlyph);
}

}  // namespace
}  // namespace ruf
