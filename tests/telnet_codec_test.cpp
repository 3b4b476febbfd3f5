// The telnet filter on its own: keys out of a client's bytes however its reads are split,
// the answers to its requests given once, the window size, and clients that send garbage.
#include "terminal/telnet_codec.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/case_name.h"
#include "support/telnet_bytes.h"

namespace ruf {
namespace {

using namespace test::telnet;

// One row of the decode table. The keys are what Decode must return in total, however many reads
// the wire bytes arrive in.
struct DecodeCase {
    const char* name;
    std::string wire;
    std::string keys;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failing case would be shown as a dump of the struct's bytes.
void PrintTo(const DecodeCase& test, std::ostream* out) {
    *out << test.name;
}

// Strings holding a NUL are built with an explicit length, since a plain literal would end there.
// In the two Enters row the first CR is followed by another CR and stands alone, while each later
// CR takes its LF with it, so five bytes give three keys. After IAC the x is consumed as the
// command byte, which leaves yz. In the last row IAC WILL ends the open sub-negotiation and still
// takes its option byte, so only z is a key.
const DecodeCase kDecodeCases[] = {
    {"plain text", "abc", "abc"},
    {"doubled IAC is 255", "a" + IAC + IAC + "b",
     "a\xFF"
     "b"},
    {"negotiation is no key", "a" + WILL + kTerminalType + "b" + DO + kEcho, "ab"},
    {"sub-negotiation is no key",
     "x" + SB + kTerminalType + std::string(1, '\0') + "xterm" + SE + "y", "xy"},
    {"doubled IAC inside a sub-negotiation",
     SB + kNaws + std::string(1, '\0') + IAC + IAC + std::string(1, '\0') + "\x18" + SE + "k", "k"},
    {"CR LF is one Enter", "a\r\nb", "a\rb"},
    {"CR NUL is one Enter", std::string("a\r\0b", 4), "a\rb"},
    {"CR before a key stays", "\ra", "\ra"},
    {"two Enters", "\r\r\n\r\n", "\r\r\r"},
    {"LF alone stays", "\n", "\n"},
    {"NUL alone stays", std::string(1, '\0'), std::string(1, '\0')},
    {"CR then a command",
     "\r" + IAC +
         "\xF1"
         "a",
     "\ra"},
    {"two-byte commands", IAC + "\xF1" + "a" + IAC + "\xF9" + "b" + SE + "c", "abc"},
    {"IAC and a byte that is no command", IAC + "xyz", "yz"},
    {"sub-negotiation cut short by a command", SB + kTerminalType + "ab" + WILL + kEcho + "z", "z"},
};

class TelnetDecode : public ::testing::TestWithParam<DecodeCase> {};

// Each run starts with a fresh codec, because the codec carries state from one read to the next: a
// CR whose LF may still come, a half-read command, an open sub-negotiation.
TEST_P(TelnetDecode, GivesTheKeysHoweverTheReadsAreSplit) {
    const DecodeCase& test = GetParam();
    {
        TelnetCodec codec;
        EXPECT_EQ(codec.Decode(test.wire), test.keys) << "in one read";
    }
    {
        TelnetCodec codec;
        std::string keys;
        for (char c : test.wire) keys += codec.Decode(std::string(1, c));
        EXPECT_EQ(keys, test.keys) << "a byte a read";
    }
    // The cut runs from 1 to one less than the size, so neither part is empty; a wire of one byte
    // gets no split at all.
    for (size_t cut = 1; cut < test.wire.size(); ++cut) {
        TelnetCodec codec;
        std::string keys = codec.Decode(test.wire.substr(0, cut));
        keys += codec.Decode(test.wire.substr(cut));
        EXPECT_EQ(keys, test.keys) << "split after " << cut << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TelnetDecode, ::testing::ValuesIn(kDecodeCases), test::kCaseName);

// The reply is the exact byte string TakeReplies must give after a new codec has decoded the
// request.
struct NegotiationCase {
    const char* name;
    std::string request;
    std::string reply;
};

void PrintTo(const NegotiationCase& test, std::ostream* out) {
    *out << test.name;
}

// DO and DONT are answered with WILL or WONT, WILL and WONT with DO or DONT. The last two rows
// switch off an option that was never on: a new codec answers even that, so its starting state
// must differ from one already refused.
const NegotiationCase kNegotiationCases[] = {
    {"the door echoes", DO + kEcho, WILL + kEcho},
    {"the door sends 8-bit", DO + kBinary, WILL + kBinary},
    {"the door sends no go-ahead", DO + "\x03", WILL + "\x03"},
    {"the door has no terminal type", DO + kTerminalType, WONT + kTerminalType},
    {"the door has no window to tell", DO + kNaws, WONT + kNaws},
    {"the client may send 8-bit", WILL + kBinary, DO + kBinary},
    {"the client may tell its window", WILL + kNaws, DO + kNaws},
    {"the client may drop go-aheads", WILL + "\x03", DO + "\x03"},
    {"the client must not echo too", WILL + kEcho, DONT + kEcho},
    {"the client's terminal type is not wanted", WILL + kTerminalType, DONT + kTerminalType},
    {"echo off is acknowledged", DONT + kEcho, WONT + kEcho},
    {"the client's window off is acknowledged", WONT + kNaws, DONT + kNaws},
};

class TelnetNegotiation : public ::testing::TestWithParam<NegotiationCase> {};

// TakeReplies also empties what it returns, so the last check sees only what the hundred repeats
// added. Answering repeats would let two ends that acknowledge each other loop forever.
TEST_P(TelnetNegotiation, AnswersARequestOnceAndNeverAsksItself) {
    const NegotiationCase& test = GetParam();
    TelnetCodec codec;
    EXPECT_EQ(codec.TakeReplies(), "") << "the door asks for nothing";
    EXPECT_EQ(codec.Decode(test.request), "");
    EXPECT_EQ(codec.TakeReplies(), test.reply);
    // A client that answers our answer with its request again gets nothing more.
    for (int round = 0; round < 100; ++round) codec.Decode(test.request);
    EXPECT_EQ(codec.TakeReplies(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, TelnetNegotiation, ::testing::ValuesIn(kNegotiationCases),
                         test::kCaseName);

TEST(TelnetCodec, EachChangeOfAnOptionIsAnswered) {
    TelnetCodec codec;
    // Four requests give three replies: the second DONT repeats the state just answered and adds
    // nothing, while the final DO is a change again. Replies pile up in request order until taken.
    codec.Decode(DO + kEcho + DONT + kEcho + DONT + kEcho + DO + kEcho);
    EXPECT_EQ(codec.TakeReplies(), WILL + kEcho + WONT + kEcho + WILL + kEcho);
}

TEST(TelnetCodec, RequestSplitAcrossReadsIsAnsweredWhenWhole) {
    TelnetCodec codec;
    codec.Decode(IAC);
    // This is the DO byte. The request still lacks its option, so there is nothing to answer until
    // the next read brings it.
    codec.Decode("\xFD");
    EXPECT_EQ(codec.TakeReplies(), "");
    EXPECT_EQ(codec.Decode(kEcho + "a"), "a");
    EXPECT_EQ(codec.TakeReplies(), WILL + kEcho);
}

TEST(TelnetCodec, ReadsTheWindowSizeSplitAnywhere) {
    // 255 columns: the width's low byte is a doubled IAC.
    std::string naws = WILL + kNaws + SB + kNaws + std::string(1, '\0') + IAC + IAC +
                       std::string(1, '\0') + "\x32" + SE;
    // Both ends are included, so an empty read before or after the whole report must be harmless
    // too.
    for (size_t cut = 0; cut <= naws.size(); ++cut) {
        TelnetCodec codec;
        EXPECT_FALSE(codec.Window().has_value());
        std::string keys = codec.Decode(naws.substr(0, cut));
        keys += codec.Decode(naws.substr(cut));
        EXPECT_EQ(keys, "");
        ASSERT_TRUE(codec.Window().has_value()) << "split after " << cut;
        EXPECT_EQ(codec.Window()->columns, 255);
        EXPECT_EQ(codec.Window()->rows, 50);
    }
    TelnetCodec codec;
    // Width and height are two bytes each, high byte first: 0x0050 by 0x0018 is 80 by 24, then
    // 0x0084 by 0x002B is 132 by 43. No WILL came before, and the sizes count all the same.
    codec.Decode(SB + kNaws + std::string("\0\x50\0\x18", 4) + SE);
    codec.Decode(SB + kNaws + std::string("\0\x84\0\x2B", 4) + SE);
    ASSERT_TRUE(codec.Window().has_value());
    EXPECT_EQ(codec.Window()->columns, 132) << "the latest size counts";
    EXPECT_EQ(codec.Window()->rows, 43);
}

// Two bytes hold a width and no height. The report is dropped whole, and the key behind it still
// comes through.
TEST(TelnetCodec, ShortWindowReportIsNoSize) {
    TelnetCodec codec;
    EXPECT_EQ(codec.Decode(SB + kNaws + std::string("\0\x50", 2) + SE + "k"), "k");
    EXPECT_FALSE(codec.Window().has_value());
}

TEST(TelnetCodec, SubnegotiationThatNeverEndsGivesTheKeyboardBack) {
    TelnetCodec codec;
    std::string endless =
        SB + kTerminalType + std::string(TelnetCodec::kLongestSubnegotiation, 'x');
    EXPECT_EQ(codec.Decode(endless), "") << "swallowed up to the limit";
    std::string after = codec.Decode(std::string(10, 'y') + "hello" + IAC + IAC);
    EXPECT_TRUE(after.ends_with("hello\xFF")) << after;
    // Ten y, hello and one 255 make 16 bytes. How many of the y are lost around the limit is left
    // open, but hello and the undoubled 255 must arrive.
    EXPECT_LE(after.size(), 16u);
    EXPECT_EQ(codec.TakeReplies(), "");
}

TEST(TelnetCodec, AMegabyteOfDoubledIacsIsHalfAMegabyteOf255) {
    const std::string wire(1 << 20, '\xFF');
    TelnetCodec whole;
    EXPECT_EQ(whole.Decode(wire), std::string(1 << 19, '\xFF'));
    // Reads of an odd length cut every other pair in two.
    TelnetCodec pieces;
    size_t keys = 0;
    bool only255 = true;
    // A pair cut in two must give its single 255 only once its second half is read, so the codec
    // has to remember a trailing IAC between calls.
    for (size_t at = 0; at < wire.size(); at += 4095) {
        std::string part = pieces.Decode(std::string_view(wire).substr(at, 4095));
        keys += part.size();
        only255 = only255 && part.find_first_not_of('\xFF') == std::string::npos;
    }
    EXPECT_EQ(keys, size_t{1} << 19);
    EXPECT_TRUE(only255);
    EXPECT_EQ(pieces.TakeReplies(), "");
}

TEST(TelnetCodec, EncodeDoublesEvery255AndDecodeUndoesIt) {
    // The literals are broken after \xFF because b is a hex digit and would be read as part of the
    // escape.
    EXPECT_EQ(TelnetCodec::Encode("a\xFF"
                                  "b\xFF\xFF"),
              "a\xFF\xFF"
              "b\xFF\xFF\xFF\xFF");
    std::string everyByte;
    // CR is left out because Decode drops an LF or NUL that follows one, while Encode passes CR LF
    // through unchanged, so the round trip is not exact for such pairs.
    for (int b = 0; b < 256; ++b)
        if (b != '\r') everyByte += static_cast<char>(b);
    TelnetCodec codec;
    EXPECT_EQ(codec.Decode(TelnetCodec::Encode(everyByte)), everyByte);
    EXPECT_EQ(TelnetCodec::Encode("\r\n\x1b[6n"), "\r\n\x1b[6n") << "nothing else changes";
}

}  // namespace
}  // namespace ruf
