// The Linux platform: its waits on the caller's line, the sysop's terminal and the wake-up
// pipe, the sysop's shell, and the signal handlers.
#include "platform/posix_platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/signals.h"
#include "session/sysop_console.h"
#include "support/cpu_time.h"
#include "support/file_text.h"
#include "support/modem_pty.h"
#include "support/temporary_directory.h"

namespace ruf {
namespace {

using namespace std::chrono_literals;
using test::ComVariable;
using test::CpuMicroseconds;
using test::ModemPty;
using test::ReadAll;
using test::ReadAtLeast;

// The platform's wait over a COM line on a pty.
class PlatformWaitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InstallSignalHandlers(nullptr);
        ASSERT_TRUE(platform.Line().Open(4, false));
    }
    int64_t Elapsed(int64_t since) { return platform.MonotonicMs() - since; }

    ModemPty pty;
    ComVariable com{4, pty.Name()};
    PosixPlatform platform{"RUF.CFG", nullptr};
};

TEST_F(PlatformWaitTest, WakesEarlyOnInputButOtherwiseSleepsWhileBuffering) {
    std::thread caller([&] {
        std::this_thread::sleep_for(100ms);
        pty.Type("1");
    });
    int64_t start = platform.MonotonicMs();
    platform.Wait(start + 3000, true);
    caller.join();
    EXPECT_LT(Elapsed(start), 600);  // well inside one poll slice
    EXPECT_EQ(platform.Line().ReadByte(), '1');

    // Without wakeOnInput the wait runs to its end, taking what arrives into the ring.
    pty.Type("abc");
    start = platform.MonotonicMs();
    platform.Wait(start + 300, false);
    EXPECT_GE(Elapsed(start), 300);
    EXPECT_TRUE(platform.ActiveLine()->HasBufferedInput());
    EXPECT_EQ(ReadAll(platform.Line()), "abc");
}

TEST_F(PlatformWaitTest, AFullRingLosesNothingAndDoesNotSpin) {
    // More than the ring holds: the kernel keeps the rest until there is room again.
    std::string burst;
    for (int i = 0; i < 3000; ++i) burst += static_cast<char>('A' + i % 26);
    pty.Type(burst);
    int64_t cpu = CpuMicroseconds();
    int64_t start = platform.MonotonicMs();
    platform.Wait(start + 300, false);
    EXPECT_LT(CpuMicroseconds() - cpu, 20000);
    EXPECT_GE(Elapsed(start), 300);
    EXPECT_EQ(ReadAtLeast(platform.Line(), burst.size()), burst);

    // A purge empties the kernel's share as well as the ring.
    pty.Type(burst);
    std::this_thread::sleep_for(100ms);
    platform.Line().PurgeInput();
    EXPECT_EQ(ReadAll(platform.Line()), "");
}

TEST_F(PlatformWaitTest, IdleWaitUsesNoCpu) {
    int64_t cpu = CpuMicroseconds();
    int64_t start = platform.MonotonicMs();
    platform.Wait(start + 1000, true);
    EXPECT_LT(CpuMicroseconds() - cpu, 5000);
    EXPECT_GE(Elapsed(start), 1000);
}

// Output the caller does not take waits in the line: the wait for room sleeps while nothing
// goes, ends as soon as some does, and every wait carries the rest out, in order.
TEST_F(PlatformWaitTest, OutputTheCallerHoldsBackGoesOutDuringWaitsWithoutSpinning) {
    std::string text;
    for (int line = 0; text.size() < 200 * 1024; ++line)
        text += "line " + std::to_string(line) + std::string(60, '-') + "\r\n";
    ASSERT_TRUE(platform.Line().Send(text));
    // The kernel moves a pty's bytes on to the reader's side in its own time, making room
    // with nobody reading: let that settle before holding the door to what is left.
    size_t held = 0;
    for (int settle = 0; settle < 20 && held != platform.Line().PendingOutput(); ++settle) {
        held = platform.Line().PendingOutput();
        platform.Wait(platform.MonotonicMs() + 200, false);
    }
    ASSERT_GT(held, 0u) << "the pty took 200 KiB at once";

    int64_t cpu = CpuMicroseconds();
    int64_t start = platform.MonotonicMs();
    platform.WaitToSend(start + 1000);
    EXPECT_GE(Elapsed(start), 1000);
    EXPECT_LT(CpuMicroseconds() - cpu, 20000);
    EXPECT_EQ(platform.Line().PendingOutput(), held);

    std::string received;
    std::thread caller([&] {
        std::this_thread::sleep_for(200ms);
        received = pty.Received(5s);
    });
    start = platform.MonotonicMs();
    platform.WaitToSend(start + 5000);
    EXPECT_LT(Elapsed(start), 2000) << "the wait for room missed the caller reading";
    EXPECT_LT(platform.Line().PendingOutput(), held);
    while (platform.Line().PendingOutput() > 0 && Elapsed(start) < 5000)
        platform.Wait(platform.MonotonicMs() + 100, false);
    caller.join();
    EXPECT_EQ(platform.Line().PendingOutput(), 0u);
    EXPECT_EQ(received.size(), text.size());
    EXPECT_TRUE(received == text) << "bytes lost, repeated or out of order";
}

TEST_F(PlatformWaitTest, CallerHangingUpEndsTheWait) {
    std::thread caller([&] {
        std::this_thread::sleep_for(100ms);
        pty.CloseMaster();
    });
    int64_t start = platform.MonotonicMs();
    platform.Wait(start + 3000, false);
    caller.join();
    EXPECT_LT(Elapsed(start), 600);  // well inside one poll slice
    EXPECT_TRUE(platform.Line().CarrierLost());
    EXPECT_FALSE(platform.HangupRequested());
}

// Each signal ends the process's session for good, so each runs in a child of its own.
TEST_F(PlatformWaitTest, HangupSignalsEndEveryWaitAndDropTheCarrier) {
    for (int sig : {SIGHUP, SIGTERM}) {
        EXPECT_EXIT(
            {
                // Raised in another thread, so it cannot interrupt the wait's poll(): only
                // the wake pipe can end the wait.
                std::thread bbs([sig] {
                    std::this_thread::sleep_for(100ms);
                    raise(sig);
                });
                int64_t start = platform.MonotonicMs();
                platform.Wait(start + 5000, false);
                bbs.join();
                bool early = Elapsed(start) < 600;
                int64_t again = platform.MonotonicMs();
                platform.Wait(again + 5000, false);
                bool atOnce = Elapsed(again) < 100;
                bool ok = early && atOnce && platform.HangupRequested() &&
                          platform.Line().CarrierLost() && !platform.Line().Send("x");
                std::_Exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << "signal " << sig;
    }
}

// A sysop's terminal: keys come in on a raw pty, as from a terminal window; every call is
// recorded.
class FakeTerminal : public SysopTty {
  public:
    FakeTerminal() {
        if (openpty(&window_, &tty_, nullptr, nullptr, nullptr) != 0) std::abort();
        termios raw{};
        tcgetattr(tty_, &raw);
        cfmakeraw(&raw);
        tcsetattr(tty_, TCSANOW, &raw);
    }
    ~FakeTerminal() override {
        for (int fd : {window_, tty_})
            if (fd >= 0) close(fd);
    }
    void Press(char key) { [[maybe_unused]] ssize_t n = write(window_, &key, 1); }
    // The sysop closes the terminal window: the tty hangs up.
    void CloseWindow() {
        close(window_);
        window_ = -1;
    }

    void Write(std::string_view) override { log += "frame "; }
    void Flush() override {}
    bool TakeRedrawNeeded() override { return false; }
    bool Suspended() const override { return false; }
    void SetKeys(TtyKeys*) override {}
    int InputFd() const override { return tty_; }
    void OnReadable() override {
        char key;
        if (read(tty_, &key, 1) == 1) pending += key;
    }
    bool KeyWaiting() override { return !pending.empty(); }
    std::string ReadKey() override {
        std::string key = pending.substr(0, 1);
        pending.erase(0, key.size());
        return key;
    }
    void Suspend() override { log += "suspend "; }
    void Resume() override { log += "resume "; }

    std::string log;
    std::string pending;

  private:
    int window_ = -1;
    int tty_ = -1;
};

TEST(PlatformTerminal, RendersBeforeWaitingAndWakesOnTheSysopsKeys) {
    InstallSignalHandlers(nullptr);
    auto owned = std::make_unique<FakeTerminal>();
    FakeTerminal& terminal = *owned;
    SysopConsole console;  // draws its frame before the wait
    PosixPlatform platform("RUF.CFG", std::move(owned));
    console.Attach(platform);
    console.Screen().Write("board");
    EXPECT_FALSE(platform.Keys().KeyWaiting());

    std::thread sysop([&] {
        std::this_thread::sleep_for(100ms);
        terminal.Press('S');
    });
    int64_t start = platform.MonotonicMs();
    platform.Wait(start + 3000, true);
    sysop.join();
    EXPECT_LT(platform.MonotonicMs() - start, 600);
    EXPECT_EQ(terminal.log, "frame ");
    EXPECT_EQ(platform.Keys().ReadKey(), "S");
    EXPECT_EQ(platform.Keys().ReadKey(), "");

    // The sysop's tty hanging up (readable, but only ever at its end) leaves nothing to poll,
    // and nothing to spin on.
    terminal.CloseWindow();
    int64_t cpu = CpuMicroseconds();
    start = platform.MonotonicMs();
    platform.Wait(start + 300, true);
    EXPECT_LT(CpuMicroseconds() - cpu, 20000);
    EXPECT_GE(platform.MonotonicMs() - start, 300);
}

TEST(PlatformTerminal, TheShellRunsBetweenSuspendAndResume) {
    test::TemporaryDirectory directory;
    const std::string script = directory.Path() + "/sysop-shell";
    const std::string marker = directory.Path() + "/ran";
    {
        std::ofstream file(script);
        file << "#!/bin/sh\necho \"$0\" > '" << marker << "'\n";
    }
    ASSERT_EQ(chmod(script.c_str(), 0700), 0);
    const char* oldShell = getenv("SHELL");
    std::string saved = oldShell != nullptr ? oldShell : "";
    setenv("SHELL", script.c_str(), 1);

    auto owned = std::make_unique<FakeTerminal>();
    FakeTerminal& terminal = *owned;
    PosixPlatform platform("RUF.CFG", std::move(owned));
    platform.RunShell();
    EXPECT_EQ(terminal.log, "suspend resume ");
    EXPECT_EQ(test::FileText(marker), script + "\n") << "the shell did not run";

    // Without a terminal there is no one to hand a shell to.
    unlink(marker.c_str());
    PosixPlatform headless("RUF.CFG /FD", nullptr);
    headless.RunShell();
    EXPECT_NE(access(marker.c_str(), F_OK), 0);

    if (oldShell != nullptr)
        setenv("SHELL", saved.c_str(), 1);
    else
        unsetenv("SHELL");
}

// Standard error swapped for a pipe while this lives, to read what was written there.
class CapturedStandardError {
  public:
    CapturedStandardError() {
        if (pipe2(fds_, O_NONBLOCK | O_CLOEXEC) != 0) std::abort();
        saved_ = dup(2);
        Attach();
    }
    ~CapturedStandardError() {
        dup2(saved_, 2);
        for (int fd : {saved_, fds_[0], fds_[1]}) close(fd);
    }
    void Attach() const { dup2(fds_[1], 2); }
    std::string Take() const {
        std::string text;
        char buffer[256];
        for (ssize_t n; (n = read(fds_[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<size_t>(n));
        return text;
    }

  private:
    int fds_[2] = {-1, -1};
    int saved_ = -1;
};

// Says on standard error when its tty has been given back.
class GivenBackTerminal : public FakeTerminal {
  public:
    ~GivenBackTerminal() override { [[maybe_unused]] ssize_t n = write(2, "given back\n", 11); }
};

TEST(PlatformNotices, GoToStandardErrorAfterTheSysopsTerminalAndNeverToTheCaller) {
    CapturedStandardError error;
    {
        PosixPlatform headless("RUF.CFG", nullptr);
        headless.Notice("one");
        EXPECT_EQ(error.Take(), "ruf: one\n");
    }
    {
        PosixPlatform platform("RUF.CFG", std::make_unique<GivenBackTerminal>());
        platform.Notice("two");
        EXPECT_EQ(error.Take(), "") << "written over the sysop's screen";
    }
    EXPECT_EQ(error.Take(), "given back\nruf: two\n");

    // The caller on standard input and output, and standard error the same connection.
    ModemPty caller;
    int tty = open(caller.Name().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(tty, 0);
    {
        PosixPlatform platform("RUF.CFG /FD", nullptr, tty, tty);
        ASSERT_TRUE(platform.Line().Open(0, true));
        dup2(tty, 2);
        platform.Notice("three");
        error.Attach();
        platform.Notice("four");  // standard error elsewhere again
        EXPECT_EQ(error.Take(), "ruf: four\n");
    }
    EXPECT_EQ(caller.Received().find("three"), std::string::npos) << "the caller saw it";
    close(tty);

    // The caller on a socket the host also made the door's standard error.
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    {
        PosixPlatform platform("RUF.CFG", nullptr);
        ASSERT_TRUE(platform.Line().OpenSocket(pair[0], false));
        dup2(pair[0], 2);
        platform.Notice("five");
        error.Attach();
        platform.Notice("six");
        EXPECT_EQ(error.Take(), "ruf: six\n");
    }
    char seen[64] = {};
    EXPECT_LT(recv(pair[1], seen, sizeof seen, MSG_DONTWAIT), 0) << "the caller saw: " << seen;
    close(pair[0]);
    close(pair[1]);
}

void MarkRestored() {
    const char text[] = "ttys restored\n";
    [[maybe_unused]] ssize_t n = write(2, text, sizeof text - 1);
}

TEST(Signals, ABrokenPipeIsAnErrorNotADeath) {
    InstallSignalHandlers(nullptr);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    EXPECT_EQ(write(fds[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    close(fds[1]);
}

TEST(Signals, FatalOnesRestoreTheTtysThenDieOfIt) {
    EXPECT_EXIT(
        {
            InstallSignalHandlers(&MarkRestored);
            raise(SIGABRT);
        },
        ::testing::KilledBySignal(SIGABRT), "ttys restored");
}

}  // namespace
}  // namespace ruf
