// The real door with a caller whose terminal speaks UTF-8 and one that shows the PC set: the
// terminal asked in the same start-up as ANSI, or the command line saying, and the glyphs
// arriving the way the terminal reads them over a pty and over a telnet socket.
#include <gtest/gtest.h>
#include <iconv.h>

#include <chrono>
#include <ostream>
#include <string>

#include "support/caller_bot.h"
#include "support/door_run.h"

namespace ruf::test {
namespace {

using namespace std::chrono_literals;

constexpr int kPromptMs = 30000;
constexpr int kExitMs = 10000;

const std::string kCharsetProbe = "\r\xEF\xBB\xBF\x1b[6n";
const std::string kErase = "\r\x1b[K";

// The bytes are well-formed UTF-8, by the C library's converter.
bool WellFormedUtf8(const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in = bytes;
    char* inPtr = in.data();
    size_t inLeft = in.size();
    bool good = true;
    while (inLeft > 0 && good) {
        char out[4096];
        char* outPtr = out;
        size_t outLeft = sizeof out;
        good = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) ||
               errno == E2BIG;
    }
    iconv_close(cd);
    return good;
}

struct CharsetCase {
    const char* name;
    driver::TerminalCharset terminal;
    std::string option;   // --utf8, --cp437, or none
    bool socket = false;  // a telnet socket instead of the pty
    bool asked = true;    // the charset probe goes out
    bool utf8 = false;    // the glyphs leave as UTF-8
};

void PrintTo(const CharsetCase& test, std::ostream* out) {
    *out << test.name;
}

const CharsetCase kCases[] = {
    {"Utf8TerminalIsAsked", driver::TerminalCharset::kUtf8, "", false, true, true},
    {"Cp437TerminalIsAsked", driver::TerminalCharset::kCp437, "", false, true, false},
    {"Utf8GivenIsNotAsked", driver::TerminalCharset::kUtf8, "--utf8", false, false, true},
    {"Cp437GivenIsNotAsked", driver::TerminalCharset::kCp437, "--cp437", false, false, false},
    {"Utf8TerminalOnATelnetSocket", driver::TerminalCharset::kUtf8, "", true, true, true},
};

class CharsetSessions : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(CharsetSessions, GlyphsArriveAsTheTerminalReadsThem) {
    const CharsetCase& test = GetParam();
    DoorRun run;
    run.PrepareDoorSys("COM1:");
    // A card suit among the introduction's glyphs: a low code drawn, not acted on.
    std::string introduction = run.directory.Read("INTRO.RUF");
    introduction[introduction.find('\xFE')] = '\x03';
    run.directory.Write("INTRO.RUF", introduction);
    driver::DoorCaller* caller = nullptr;
    if (test.socket) {
        driver::SocketCallerOptions options;
        options.args = {"RUF.CFG", "--socket", std::to_string(options.doorFd)};
        options.telnet = true;
        options.charset = test.terminal;
        caller = &run.StartOnSocket(options);
    } else {
        driver::CallerOptions options;
        options.args = {"RUF.CFG", "/FD"};
        if (!test.option.empty()) options.args.push_back(test.option);
        options.charset = test.terminal;
        caller = &run.Start(options);
    }
    CallerBot bot(*caller);
    ASSERT_TRUE(bot.AdvanceTo(Prompt::kPressEnter, kPromptMs)) << ScreenDump(*caller);
    const std::string& received = caller->Received();
    EXPECT_EQ(received.find(kCharsetProbe + "\x1b[6n"), std::string::npos);
    size_t probe = received.find(kCharsetProbe);
    EXPECT_EQ(probe != std::string::npos, test.asked);
    if (test.asked) {
        EXPECT_EQ(received.find(kErase, probe), probe + kCharsetProbe.size()) << "erased at once";
        EXPECT_EQ(caller->ProbesSeen(), 2);
    } else {
        EXPECT_EQ(caller->ProbesSeen(), 1);
    }
    // The introduction's frame, as the terminal shows it.
    EXPECT_TRUE(caller->ScreenContains("\xC9\xCD\xCD\xCD")) << ScreenDump(*caller);
    EXPECT_EQ(received.find("╔═══") != std::string::npos, test.utf8);
    EXPECT_EQ(received.find("\xC9\xCD\xCD\xCD") != std::string::npos, !test.utf8);
    EXPECT_TRUE(caller->ScreenContains("\x03 \xFE"));
    EXPECT_EQ(received.find("♥") != std::string::npos, test.utf8);
    EXPECT_EQ(received.find("\x03") != std::string::npos, !test.utf8);

    bot.Answer(Prompt::kPressEnter);
    ASSERT_TRUE(bot.PlayToEnd(0s, kPromptMs)) << "stuck at " << PromptName(bot.Last()) << "\n"
                                              << ScreenDump(*caller);
    ExpectCleanExit(*caller, kExitMs);
    EXPECT_EQ(WellFormedUtf8(caller->Received()), test.utf8);
    EXPECT_TRUE(run.directory.Has("USER.RUF"));
    EXPECT_EQ(run.directory.Read("USER.RUF").find("\xE2"), std::string::npos)
        << "the records stay CP437";
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, CharsetSessions, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ruf::test
