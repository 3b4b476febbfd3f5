// The caller-side driver reports how a program on the pty really ended: every end-to-end
// check of a clean exit rests on it.
#include "pty_caller.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "socket_caller.h"

namespace ruf::driver {
namespace {

struct EndCase {
    const char* script;
    bool exited;
    int code;
    int signal;
};

TEST(PtyCaller, ReportsExitCodesAndKillingSignals) {
    const EndCase cases[] = {
        {"exit 0", true, 0, 0},
        {"exit 3", true, 3, 0},
        {"kill -SEGV $$", false, -1, 11},
        {"trap '' HUP; exec sleep 30", false, -1, 9},  // outlives the deadline: killed below
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.script);
        CallerOptions options;
        options.binary = "/bin/sh";
        options.args = {"-c", c.script};
        PtyCaller caller(options);
        auto status = caller.WaitForExit(c.signal == 9 ? 200 : 10000);
        if (c.signal == 9) {
            ASSERT_FALSE(status.has_value());
            caller.Signal(SIGKILL);
            status = caller.WaitForExit(10000);
        }
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(status->exited, c.exited);
        EXPECT_EQ(status->code, c.code);
        EXPECT_EQ(status->signal, c.signal);
    }
}

TEST(PtyCaller, ProgramThatCannotStartIsAnError) {
    CallerOptions options;
    options.binary = "/nonexistent/ruf";
    EXPECT_THROW(PtyCaller caller(options), std::runtime_error);
}

TEST(PtyCaller, AnswersTheProbeWithTheCursorAndSeesTheLineHangUp) {
    // The program asks where the cursor is and echoes the answer back as text.
    CallerOptions options;
    options.binary = "/bin/sh";
    options.args = {"-c",
                    "stty raw -echo; printf 'abc\\033[6n'; r=$(dd bs=1 count=6 2>/dev/null); "
                    "printf '[%s]' \"${r#?}\"; stty sane; exec cat"};
    PtyCaller caller(options);
    ASSERT_TRUE(caller.WaitForText("[[1;4R]", 10000)) << caller.Received();
    EXPECT_EQ(caller.ProbesSeen(), 1);
    caller.HangUp();
    auto status = caller.WaitForExit(10000);
    ASSERT_TRUE(status.has_value()) << "cat did not see the hang-up";
}

// The charset probe as each terminal answers it: three glyphs on a CP437 screen, nothing on a
// UTF-8 one, which also shows the UTF-8 it is sent as the PC glyphs.
TEST(PtyCaller, AnswersTheCharsetProbeAsItsTerminalWould) {
    for (auto charset : {TerminalCharset::kCp437, TerminalCharset::kUtf8}) {
        bool utf8 = charset == TerminalCharset::kUtf8;
        SCOPED_TRACE(utf8 ? "UTF-8" : "CP437");
        CallerOptions options;
        options.binary = "/bin/sh";
        options.charset = charset;
        options.args = {"-c",
                        "stty raw -echo; printf '\\r\\357\\273\\277\\033[6n'; "
                        "r=$(dd bs=1 count=6 2>/dev/null); printf '[%s] \\342\\225\\220' "
                        "\"${r#?}\"; stty sane; exec cat"};
        PtyCaller caller(options);
        ASSERT_TRUE(caller.WaitForText(utf8 ? "[[1;1R] \xCD" : "[[1;4R]", 10000))
            << caller.Received();
        caller.HangUp();
        ASSERT_TRUE(caller.WaitForExit(10000).has_value());
    }
}

// A telnet client on a socket handed to the program: commands are kept off the screen, a
// doubled IAC is one 255, and Enter goes out as CR NUL.
TEST(SocketCaller, TelnetClientShowsTheDataAndSendsEnterAsCrNul) {
    SocketCallerOptions options;
    options.binary = "/bin/sh";
    options.telnet = true;
    options.args = {"-c",
                    "printf 'a\\377\\375\\001b\\377\\377c\\377\\372\\030x\\377\\360d' >&7; "
                    "r=$(dd bs=1 count=3 <&7 2>/dev/null | od -An -tx1); printf '[%s]' \"$r\" >&7; "
                    "exec cat <&7 >/dev/null"};
    SocketCaller caller(options);
    ASSERT_TRUE(caller.WaitForBytes("d", 10000)) << caller.Wire();
    EXPECT_TRUE(
        caller.Received().starts_with("ab\xFF"
                                      "cd"))
        << caller.Received();
    EXPECT_TRUE(
        caller.Wire().starts_with("a\xFF\xFD\x01"
                                  "b"))
        << "the wire keeps it all";
    caller.Send("\r\xFF");
    ASSERT_TRUE(caller.WaitForBytes("]", 10000, 6)) << caller.Received();
    EXPECT_NE(caller.Received().find("[ 0d 00 ff]"), std::string::npos) << caller.Received();
    caller.HangUp();
    ASSERT_TRUE(caller.WaitForExit(10000).has_value());
}

}  // namespace
}  // namespace ruf::driver
