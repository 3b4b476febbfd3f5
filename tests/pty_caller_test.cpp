// The caller-side driver reports how a program on the pty really ended: every end-to-end
// check of a clean exit rests on it.
#include "pty_caller.h"

#include <gtest/gtest.h>

#include <stdexcept>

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

}  // namespace
}  // namespace ruf::driver
