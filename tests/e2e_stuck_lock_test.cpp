// Another node stopped while it holds the game's lock (suspended, or stuck on a dead disk):
// this node never hangs on it. A hang-up during the wait ends the call at once; a wait that
// runs out is reported as error 70; either way the BBS gets its drop file back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <string>

#include "game/data_lock.h"
#include "platform/file_lock.h"
#include "support/caller_bot.h"
#include "support/door_run.h"
#include "support/forked_child.h"

namespace ruf::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReachMs = 30000;

// A node that takes RUF.LCK and is then stopped (SIGSTOP) with the lock held.
class StoppedNode {
  public:
    explicit StoppedNode(const std::string& lockPath) {
        pid_ = ForkChild([&] {
            FileLock lock(lockPath, 1000);
            ::raise(SIGSTOP);
            for (;;) ::pause();
            return 0;
        });
        int status = 0;
        stopped_ = ::waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
    }
    ~StoppedNode() {
        ::kill(pid_, SIGKILL);
        WaitChild(pid_);
    }
    StoppedNode(const StoppedNode&) = delete;
    StoppedNode& operator=(const StoppedNode&) = delete;
    bool Stopped() const { return stopped_; }

  private:
    pid_t pid_ = -1;
    bool stopped_ = false;
};

struct LockCase {
    const char* name;
    bool hangUpDuringWait;
};

void PrintTo(const LockCase& test, std::ostream* out) {
    *out << test.name;
}

class StuckLockTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(StuckLockTest, NeverHangsOnTheStoppedNodeAndGivesTheDropFileBack) {
    const LockCase& test = GetParam();
    DoorRun run;
    run.PrepareDoorSys("COM1:");
    ino_t before = FileIdentity(run.directory.PathOf("DOOR.SYS"));
    StoppedNode holder(run.directory.PathOf(kDataLockFile));
    ASSERT_TRUE(holder.Stopped());

    driver::PtyCaller& caller = run.StartOnStdio();
    CallerBot bot(caller);
    // Past the introduction the door checks the month under the lock.
    ASSERT_TRUE(bot.AdvanceTo(Prompt::kPressEnter, kReachMs)) << ScreenDump(caller);
    caller.Send("\r");

    if (test.hangUpDuringWait) {
        caller.WaitFor([] { return false; }, 1000);  // into the lock's five-second wait
        ASSERT_TRUE(caller.Running()) << ScreenDump(caller);
        auto signalled = Clock::now();
        caller.Signal(SIGHUP);
        ExpectCleanExit(caller, 10000);
        EXPECT_LT(Clock::now() - signalled, std::chrono::seconds(3))
            << "the hang-up waited for the lock";
        EXPECT_FALSE(run.directory.Has("GANTRY.ERR")) << "a hang-up is no error";
        EXPECT_FALSE(run.directory.Has("USER.RUF"));
    } else {
        auto status = caller.WaitForExit(30000);
        ASSERT_TRUE(status.has_value()) << "the door hangs on the stopped node";
        EXPECT_TRUE(status->exited) << "killed by signal " << status->signal;
        EXPECT_NE(run.directory.Read("GANTRY.ERR").find("ERROR #  70  in Line 230 "),
                  std::string::npos)
            << run.directory.Read("GANTRY.ERR");
        EXPECT_FALSE(run.directory.Has("USER.RUF")) << "wrote over the stopped node";
    }
    EXPECT_NE(FileIdentity(run.directory.PathOf("DOOR.SYS")), before)
        << "DOOR.SYS was not written back";
    ExpectMinutesWritten(run.directory.Read("DOOR.SYS"), 60, run.startMinute);
}

const LockCase kCases[] = {
    {"HangUpDuringTheWaitEndsTheCallAtOnce", true},
    {"AWaitThatRunsOutIsErrorSeventy", false},
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, StuckLockTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ruf::test
