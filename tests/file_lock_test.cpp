#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/files.h"
#include "platform/run_time_error.h"
#include "platform/signals.h"
#include "support/forked_child.h"
#include "support/harness.h"
#include "support/raised_error.h"

namespace ruf::test {
namespace {

constexpr char kLock[] = "NODES.LCK";
constexpr int kExitLocked = 0;
constexpr int kExitRefused = 70;

// Another node's attempt at the lock: 0 when it got it, 70 when its wait ran out.
int OtherNodeTakes(int waitMs) {
    pid_t child = ForkChild([&] {
        try {
            FileLock lock(kLock, waitMs);
            return kExitLocked;
        } catch (const RunTimeError& error) {
            return error.number;
        }
    });
    return WaitChild(child);
}

// Another node that takes the lock and never lets it go until killed; -1 when it did not get
// it.
pid_t StuckHolder() {
    Signal held;
    pid_t holder = ForkChild([&]() -> int {
        FileLock lock(kLock, 1000);
        held.Raise();
        for (;;) ::pause();
    });
    if (held.Await()) return holder;
    ::kill(holder, SIGKILL);
    WaitChild(holder);
    return -1;
}

class FileLockTest : public ::testing::Test {
  protected:
    DoorHarness harness;  // a fresh working directory
};

TEST_F(FileLockTest, AWaitingNodeGetsTheLockOnlyAfterTheHolderIsDone) {
    Signal held;
    pid_t holder = ForkChild([&] {
        FileLock lock(kLock, 1000);
        held.Raise();
        ::usleep(300 * 1000);
        AppendToFile("order", "holder done\n");
        return 0;
    });
    ASSERT_TRUE(held.Await());
    {
        FileLock lock(kLock, 5000);
        AppendToFile("order", "waiter in\n");
    }
    EXPECT_EQ(WaitChild(holder), 0);
    EXPECT_EQ(ReadWholeFile("order"), "holder done\nwaiter in\n");
}

TEST_F(FileLockTest, AStuckHolderIsReportedAndAKilledOneLetsGo) {
    pid_t holder = StuckHolder();
    ASSERT_GT(holder, 0);
    EXPECT_EQ(RaisedError([] { FileLock lock(kLock, 200); }).number, errors::kPermissionDenied)
        << "took a lock another node holds";
    // A node that dies holding the lock never leaves it held.
    ::kill(holder, SIGKILL);
    EXPECT_EQ(WaitChild(holder), 128 + SIGKILL);
    EXPECT_EQ(OtherNodeTakes(1000), kExitLocked);
}

// A hang-up signal wakes a wait for a stuck holder at once and ends it, long before the wait
// would have run out. In a child of its own, as the hang-up ends the process's call for good.
TEST_F(FileLockTest, AHangupEndsTheWaitForAStuckHolderAtOnce) {
    pid_t holder = StuckHolder();
    ASSERT_GT(holder, 0);
    pid_t waiter = ForkChild([] {
        InstallSignalHandlers(nullptr);
        std::thread bbs([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ::kill(::getpid(), SIGHUP);
        });
        auto start = std::chrono::steady_clock::now();
        int result = 1;
        try {
            FileLock lock(kLock, 10000, &HangupSignalled);
        } catch (const LockWaitAbandoned&) {
            result = std::chrono::steady_clock::now() - start < std::chrono::seconds(3) ? 0 : 2;
        }
        bbs.join();
        return result;
    });
    EXPECT_EQ(WaitChild(waiter), 0) << "1: took the lock, 2: the wait went on after the hang-up";
    ::kill(holder, SIGKILL);
    WaitChild(holder);
}

TEST_F(FileLockTest, NestedHoldsKeepTheLockUntilTheLastLetsGo) {
    {
        FileLock outer(kLock, 1000);
        { FileLock inner(kLock, 1000); }
        EXPECT_EQ(OtherNodeTakes(100), kExitRefused) << "the inner hold let the lock go";
    }
    EXPECT_EQ(OtherNodeTakes(100), kExitLocked);
}

TEST_F(FileLockTest, ALockFileThatCannotBeMadeIsAnError) {
    EXPECT_EQ(RaisedError([] { FileLock lock("no/such/directory/NODES.LCK", 100); }).number,
              errors::kFileNotFound)
        << "locked a file that cannot exist";
    // The failed attempt holds nothing: the next one takes the lock afresh.
    { FileLock lock(kLock, 100); }
    EXPECT_EQ(OtherNodeTakes(100), kExitLocked);
}

}  // namespace
}  // namespace ruf::test
