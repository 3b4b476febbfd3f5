#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ruf {
namespace {

std::string Ext(int scan) {
    return std::string{'\0', static_cast<char>(scan)};
}
const std::string kEscKey(1, '\x1b');

std::vector<std::string> Decode(std::string_view bytes, bool settle = true) {
    KeyDecoder decoder;
    decoder.Feed(bytes);
    if (settle) decoder.Settle();
    std::vector<std::string> keys;
    while (decoder.KeyWaiting()) keys.push_back(decoder.ReadKey());
    return keys;
}

struct SequenceCase {
    const char* family;
    std::string bytes;
    std::string key;
};

TEST(KeyDecoder, SequencesOfEachTerminalFamily) {
    const SequenceCase cases[] = {
        {"xterm", "\x1b[A", Ext(72)},       {"xterm", "\x1b[B", Ext(80)},
        {"xterm", "\x1b[C", Ext(77)},       {"xterm", "\x1b[D", Ext(75)},
        {"xterm", "\x1b[H", Ext(71)},       {"xterm", "\x1b[F", Ext(79)},
        {"xterm", "\x1bOP", Ext(59)},       {"xterm", "\x1bOQ", Ext(60)},
        {"xterm", "\x1bOR", Ext(61)},       {"xterm", "\x1bOS", Ext(62)},
        {"xterm", "\x1b[15~", Ext(63)},     {"xterm", "\x1b[17~", Ext(64)},
        {"xterm", "\x1b[18~", Ext(65)},     {"xterm", "\x1b[19~", Ext(66)},
        {"xterm", "\x1b[20~", Ext(67)},     {"xterm", "\x1b[21~", Ext(68)},
        {"xterm", "\x1b[1;5A", Ext(72)},    {"xterm", "\x1b[1;2D", Ext(75)},
        {"xterm", "\x1b[1;3H", Ext(71)},    {"xterm", "\x1b[1;2P", Ext(59)},
        {"xterm", "\x1b[15;5~", Ext(63)},   {"xterm", "\x1b[2~", Ext(82)},
        {"xterm", "\x1b[3~", Ext(83)},      {"xterm", "\x1b[5~", Ext(73)},
        {"xterm", "\x1b[6~", Ext(81)},      {"linux", "\x1b[[A", Ext(59)},
        {"linux", "\x1b[[B", Ext(60)},      {"linux", "\x1b[[C", Ext(61)},
        {"linux", "\x1b[[D", Ext(62)},      {"linux", "\x1b[[E", Ext(63)},
        {"linux", "\x1b[1~", Ext(71)},      {"linux", "\x1b[4~", Ext(79)},
        {"tmux/screen", "\x1bOA", Ext(72)}, {"tmux/screen", "\x1bOB", Ext(80)},
        {"tmux/screen", "\x1bOC", Ext(77)}, {"tmux/screen", "\x1bOD", Ext(75)},
        {"tmux/screen", "\x1bOH", Ext(71)}, {"tmux/screen", "\x1bOF", Ext(79)},
        {"rxvt", "\x1b[11~", Ext(59)},      {"rxvt", "\x1b[12~", Ext(60)},
        {"rxvt", "\x1b[13~", Ext(61)},      {"rxvt", "\x1b[14~", Ext(62)},
        {"rxvt", "\x1b[7~", Ext(71)},       {"rxvt", "\x1b[8~", Ext(79)},
        {"rxvt", "\x1b[11^", Ext(59)},      {"rxvt", "\x1b[a", Ext(72)},
        {"rxvt", "\x1b[d", Ext(75)},        {"rxvt", "\x1bOb", Ext(80)},
        {"rxvt", "\x1bOc", Ext(77)},        {"rxvt", "\x1b[2$", Ext(82)},
        {"rxvt", "\x1b[7$", Ext(71)},
    };
    for (const auto& c : cases) {
        // Each sequence alone, and between plain keys so its length is taken exactly.
        EXPECT_EQ(Decode(c.bytes), std::vector<std::string>{c.key})
            << c.family << " " << c.bytes.substr(1);
        EXPECT_EQ(Decode("a" + c.bytes + "b"), (std::vector<std::string>{"a", c.key, "b"}))
            << c.family << " " << c.bytes.substr(1);
    }
}

TEST(KeyDecoder, AltLettersInEitherCaseAndWithTheMetaBit) {
    // Scan codes of the letter keys of a PC keyboard.
    const int scans[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    for (int i = 0; i < 26; ++i) {
        char upper = static_cast<char>('A' + i);
        char lower = static_cast<char>('a' + i);
        std::string expected = Ext(scans[i]);
        EXPECT_EQ(Decode(std::string{'\x1b', upper}), std::vector<std::string>{expected}) << upper;
        EXPECT_EQ(Decode(std::string{'\x1b', lower}), std::vector<std::string>{expected}) << lower;
    }
    EXPECT_EQ(Decode("\xf8"), std::vector<std::string>{Ext(45)});  // 'x' | 0x80: Alt-X
    EXPECT_EQ(Decode("\xce"
                     "b"),
              (std::vector<std::string>{Ext(49), "b"}));  // 'N' | 0x80
    EXPECT_EQ(Ext(45)[1] * 256, 11520);                   // the door's code for Alt-X
}

TEST(KeyDecoder, PlainKeys) {
    EXPECT_EQ(Decode("a\tZ"), (std::vector<std::string>{"a", "\t", "Z"}));
    // Enter arrives as CR, LF, or CR LF; each is one Enter.
    EXPECT_EQ(Decode("\r\n\r"), (std::vector<std::string>{"\r", "\r"}));
    EXPECT_EQ(Decode("\n\n"), (std::vector<std::string>{"\r", "\r"}));
    EXPECT_EQ(Decode("\x7f\b"), (std::vector<std::string>{"\b", "\b"}));
    // Ctrl keys stay themselves; a NUL would read as the start of an extended key.
    EXPECT_EQ(Decode(std::string("\x03\0\x1a", 3)), (std::vector<std::string>{"\x03", "\x1a"}));
    // UTF-8 letters become the PC's codes; characters the PC set lacks are dropped.
    EXPECT_EQ(Decode("\xc3\xa4\xc3\x9f"
                     "\xe2\x82\xac"
                     "x"),
              (std::vector<std::string>{"\x84", "\xe1", "x"}));
}

TEST(KeyDecoder, LoneEscapeAndEscapeSequencesCutBetweenReads) {
    KeyDecoder decoder;
    decoder.Feed("\x1b");
    EXPECT_TRUE(decoder.Pending());
    EXPECT_FALSE(decoder.KeyWaiting());
    decoder.Settle();
    EXPECT_EQ(decoder.ReadKey(), kEscKey);
    EXPECT_FALSE(decoder.Pending());

    // The rest of the sequence came later: one key, no ESC.
    decoder.Feed("\x1b");
    decoder.Feed("[");
    decoder.Feed("1");
    EXPECT_FALSE(decoder.KeyWaiting());
    decoder.Feed("5~");
    EXPECT_EQ(decoder.ReadKey(), Ext(63));
    EXPECT_FALSE(decoder.KeyWaiting());

    // A UTF-8 letter cut between reads.
    decoder.Feed("\xc3");
    EXPECT_TRUE(decoder.Pending());
    decoder.Feed("\xa4");
    EXPECT_EQ(decoder.ReadKey(), "\x84");

    // ESC before another ESC or a control is the ESC key itself.
    EXPECT_EQ(Decode("\x1b\x1b[A"), (std::vector<std::string>{kEscKey, Ext(72)}));
    EXPECT_EQ(Decode("\x1b\r"), (std::vector<std::string>{kEscKey, "\r"}));
    EXPECT_EQ(Decode("\x1b\x1b"), (std::vector<std::string>{kEscKey, kEscKey}));
    // ESC O with nothing after it was Alt-O; a cut-off CSI is dropped.
    EXPECT_EQ(Decode("\x1bO"), std::vector<std::string>{Ext(24)});
    EXPECT_EQ(Decode("\x1b[1;"), std::vector<std::string>{});
    // Not settled: nothing decided yet.
    EXPECT_EQ(Decode("x\x1b", false), std::vector<std::string>{"x"});
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
    const std::string cases[] = {
        "\x1b[99~",     // no such key
        "\x1b[?1;2c",   // a terminal's identity answer
        "\x1b[200~",    // bracketed paste start
        "\x1b[24;80R",  // cursor position report
        "\x1b[1;5 q",   // intermediate byte
        "\x1b[1;2$y",   // a mode report: "$" brings in its final byte here
        "\x1b[99$",     // rxvt's form, but no such key
        "\x1b[[Z",      // not a Linux console key
        "\x1bOx",       // keypad in application mode
        "\x1b"
        "1",                                   // Alt with a digit
        "\x1b[" + std::string(60, '1') + "~",  // longer than any key
    };
    for (const auto& bytes : cases) {
        EXPECT_EQ(Decode("a" + bytes + "b"), (std::vector<std::string>{"a", "b"}))
            << bytes.substr(1);
        // Byte by byte, as a slow line would deliver it.
        KeyDecoder decoder;
        for (char c : "a" + bytes + "b") decoder.Feed(std::string_view(&c, 1));
        EXPECT_EQ(decoder.ReadKey(), "a") << bytes.substr(1);
        EXPECT_EQ(decoder.ReadKey(), "b") << bytes.substr(1);
        EXPECT_FALSE(decoder.KeyWaiting());
    }
    // A control inside a sequence breaks it off and is decoded itself.
    EXPECT_EQ(Decode("\x1b[1\r"), std::vector<std::string>{"\r"});
}

}  // namespace
}  // namespace ruf
