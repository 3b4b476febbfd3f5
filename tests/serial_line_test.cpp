// The real caller lines and the platform's wait, driven over pty pairs and pipes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/caller_line.h"
#include "platform/posix_platform.h"
#include "platform/signals.h"
#include "platform/stdio_line.h"
#include "platform/uart_line.h"

namespace ruf {
namespace {

using namespace std::chrono_literals;

// A pty whose slave side is reached by name only, as a COM device is: the test holds the
// master (the caller's modem) and no slave fd of its own, so a close by the line would show
// as a hang-up here.
class Pty {
  public:
    Pty() {
        int slave = -1;
        char name[128];
        if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) std::abort();
        name_ = name;
        close(slave);
    }
    ~Pty() { CloseMaster(); }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    const std::string& Name() const { return name_; }
    void Type(const std::string& bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // What arrives at the caller's end within the time given.
    std::string Received(std::chrono::milliseconds within = 300ms) {
        std::string got;
        auto end = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < end) {
            pollfd fd{master_, POLLIN, 20};
            if (poll(&fd, 1, 20) <= 0) continue;
            if (fd.revents & POLLHUP) break;
            char buffer[256];
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }
    // The master sees the slave side hung up (no slave fd open any more).
    bool SeesHangup() {
        pollfd fd{master_, POLLIN, 0};
        return poll(&fd, 1, 50) > 0 && (fd.revents & POLLHUP);
    }
    void CloseMaster() {
        if (master_ >= 0) close(master_);
        master_ = -1;
    }
    // The slave's current settings, through a fd opened just for the look.
    termios SlaveSettings() const {
        termios settings{};
        int fd = open(name_.c_str(), O_RDWR | O_NOCTTY);
        if (fd >= 0) {
            tcgetattr(fd, &settings);
            close(fd);
        }
        return settings;
    }

  private:
    int master_ = -1;
    std::string name_;
};

// Names a device as COMn for the test and forgets it afterwards.
class ComVariable {
  public:
    ComVariable(int port, const std::string& path) : name_("RUF_COM" + std::to_string(port)) {
        setenv(name_.c_str(), path.c_str(), 1);
    }
    ~ComVariable() { unsetenv(name_.c_str()); }

  private:
    std::string name_;
};

std::string ReadAll(SerialLine& line) {
    std::string got;
    while (line.InputReady()) got += static_cast<char>(line.ReadByte());
    return got;
}

// Polls the line until it has at least the bytes expected (the pty needs a moment).
std::string ReadAtLeast(SerialLine& line, size_t count) {
    std::string got;
    auto end = std::chrono::steady_clock::now() + 2s;
    while (got.size() < count && std::chrono::steady_clock::now() < end) {
        got += ReadAll(line);
        if (got.size() < count) std::this_thread::sleep_for(5ms);
    }
    return got;
}

// CPU time this process has used, user and system, in microseconds.
int64_t CpuMicroseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * int64_t{1000000} +
           usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
}

class UartLineTest : public ::testing::Test {
  protected:
    void SetUp() override { InstallSignalHandlers(nullptr); }
    Pty pty;
    ComVariable com{3, pty.Name()};
    UartLine line;
};

TEST_F(UartLineTest, CarriesEightBitBytesBothWaysAndSwallowsXonXoff) {
    ASSERT_TRUE(line.Open(3, false));
    // XOFF then XON from the caller: flow control, never keys.
    pty.Type(std::string("a\x13", 2) + std::string("b\x11", 2) + std::string("\x80\xff\x00\rc", 5));
    EXPECT_EQ(ReadAtLeast(line, 7), std::string("ab\x80\xff\x00\rc", 7));

    std::string out("Hello\r\n\x1b[1;33m\xfe\xb0", 15);
    EXPECT_TRUE(line.Send(out));
    EXPECT_EQ(pty.Received(), out);  // no CR/LF translation on the way out either
    EXPECT_FALSE(line.CarrierLost());
}

TEST_F(UartLineTest, XoffHoldsOutputUntilXon) {
    ASSERT_TRUE(line.Open(3, false));
    pty.Type("\x13");
    std::this_thread::sleep_for(50ms);
    std::thread sender([&] { EXPECT_TRUE(line.Send("held")); });
    EXPECT_EQ(pty.Received(200ms), "");
    pty.Type("\x11");
    sender.join();
    EXPECT_EQ(pty.Received(), "held");
    EXPECT_EQ(ReadAll(line), "");
}

TEST_F(UartLineTest, RawModeKeepsTheSpeedAndNeverHangsUpOnClose) {
    {
        // The BBS left the line cooked at 2400 bit/s with hang-up on close.
        int fd = open(pty.Name().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        termios bbs{};
        tcgetattr(fd, &bbs);
        bbs.c_lflag |= ICANON | ECHO;
        bbs.c_cflag |= HUPCL;
        cfsetispeed(&bbs, B2400);
        cfsetospeed(&bbs, B2400);
        tcsetattr(fd, TCSANOW, &bbs);
        close(fd);
    }
    ASSERT_TRUE(line.Open(3, false));
    termios door = pty.SlaveSettings();
    EXPECT_EQ(door.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(door.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
    EXPECT_EQ(door.c_iflag & ICRNL, 0u);
    EXPECT_EQ(door.c_oflag & OPOST, 0u);
    EXPECT_EQ(door.c_cflag & (CSIZE | PARENB | CRTSCTS | CLOCAL | HUPCL),
              static_cast<tcflag_t>(CS8 | CRTSCTS | CLOCAL));
    EXPECT_EQ(cfgetospeed(&door), static_cast<speed_t>(B2400));

    // The port refresh: close, caller still there, reopen, keys typed meanwhile arrive.
    line.Close();
    EXPECT_FALSE(line.IsOpen());
    EXPECT_FALSE(pty.SeesHangup());
    pty.Type("k");
    ASSERT_TRUE(line.Open(3, false));
    EXPECT_EQ(ReadAtLeast(line, 1), "k");
    EXPECT_FALSE(line.CarrierLost());
}

TEST_F(UartLineTest, TheBbsGetsItsSettingsBackWithoutHupcl) {
    int observer = -1;
    {
        int fd = open(pty.Name().c_str(), O_RDWR | O_NOCTTY);
        termios bbs{};
        tcgetattr(fd, &bbs);
        bbs.c_lflag |= ICANON | ECHO;
        bbs.c_cflag |= HUPCL;
        tcsetattr(fd, TCSANOW, &bbs);
        close(fd);
        auto door = std::make_unique<UartLine>();
        ASSERT_TRUE(door->Open(3, false));
        // The BBS's own fd, which stays open after the door.
        observer = open(pty.Name().c_str(), O_RDWR | O_NOCTTY);
        door->Close();
        door.reset();
    }
    termios after{};
    ASSERT_EQ(tcgetattr(observer, &after), 0);
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    EXPECT_EQ(after.c_cflag & HUPCL, 0u);
    close(observer);
}

TEST_F(UartLineTest, HangUpAtTheFarEndIsCarrierLossAndKeepsWhatArrived) {
    ASSERT_TRUE(line.Open(3, false));
    pty.Type("xy");
    auto end = std::chrono::steady_clock::now() + 2s;
    while (!line.InputReady() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    pty.CloseMaster();
    EXPECT_TRUE(line.CarrierLost());
    EXPECT_FALSE(line.Send("anyone there?"));  // EIO, not a crash
    EXPECT_EQ(line.ReadByte(), 'x');
    EXPECT_EQ(line.ReadByte(), 'y');
    EXPECT_EQ(line.ReadByte(), 0);
    // A refresh of a hung-up line still finds the carrier lost.
    line.Close();
    ASSERT_TRUE(line.Open(3, false));
    EXPECT_TRUE(line.CarrierLost());
}

TEST(ComDevice, NamesAndOpenFailures) {
    unsetenv("RUF_COM2");
    EXPECT_EQ(ComDevicePath(1), "/dev/ttyS0");
    EXPECT_EQ(ComDevicePath(2), "/dev/ttyS1");
    {
        ComVariable named(2, "/dev/my-modem");
        EXPECT_EQ(ComDevicePath(2), "/dev/my-modem");
    }
    struct Case {
        const char* path;
        const char* why;
    };
    const Case unusable[] = {
        {"/nonexistent/ttyS9", "missing device"},
        {"/dev/null", "not a serial device"},
    };
    for (const Case& c : unusable) {
        ComVariable named(7, c.path);
        UartLine line;
        EXPECT_FALSE(line.Open(7, false)) << c.why;
        EXPECT_FALSE(line.IsOpen()) << c.why;
        EXPECT_FALSE(line.Send("x")) << c.why;
        EXPECT_FALSE(line.CarrierLost()) << c.why;
    }
    UartLine line;
    EXPECT_FALSE(line.Open(0, false));  // COM0 is no device
}

// The BBS's connection over two pipes: caller-to-door and door-to-caller.
class StdioLineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InstallSignalHandlers(nullptr);
        ASSERT_EQ(pipe(toDoor), 0);
        ASSERT_EQ(pipe(toCaller), 0);
    }
    void TearDown() override {
        for (int fd : {toDoor[0], toDoor[1], toCaller[0], toCaller[1]})
            if (fd >= 0) close(fd);
    }
    void CloseEnd(int& fd) {
        close(fd);
        fd = -1;
    }
    int toDoor[2]{-1, -1};
    int toCaller[2]{-1, -1};
};

TEST_F(StdioLineTest, CarriesBytesOverBlockingFdsAndEndOfFileIsCarrierLoss) {
    StdioLine line(toDoor[0], toCaller[1]);
    ASSERT_TRUE(line.Open(0, true));
    // Shared with the BBS: the fds must stay blocking.
    EXPECT_EQ(fcntl(toDoor[0], F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(fcntl(toCaller[1], F_GETFL) & O_NONBLOCK, 0);

    ASSERT_EQ(write(toDoor[1], "\x11\x13z", 3), 3);  // no flow control here: all delivered
    EXPECT_EQ(ReadAtLeast(line, 3), "\x11\x13z");
    EXPECT_TRUE(line.Send("score\r\n"));
    char got[16] = {};
    EXPECT_EQ(read(toCaller[0], got, sizeof got), 7);
    EXPECT_STREQ(got, "score\r\n");
    EXPECT_FALSE(line.CarrierLost());

    CloseEnd(toDoor[1]);  // the caller hangs up
    EXPECT_TRUE(line.CarrierLost());
    // The port refresh does not bring it back.
    line.Close();
    ASSERT_TRUE(line.Open(0, true));
    EXPECT_TRUE(line.CarrierLost());
}

TEST_F(StdioLineTest, SendToAClosedPeerFailsWithoutSigpipe) {
    StdioLine line(toDoor[0], toCaller[1]);
    ASSERT_TRUE(line.Open(0, true));
    CloseEnd(toCaller[0]);
    EXPECT_FALSE(line.Send(std::string(5000, '#')));  // EPIPE, and we are still here
    EXPECT_TRUE(line.CarrierLost());
}

TEST_F(StdioLineTest, RefusesFdsThatAreClosedOrTheWrongWay) {
    struct Case {
        int in;
        int out;
        const char* why;
    };
    const Case cases[] = {
        {toDoor[0], 1000, "output not open"},
        {1001, toCaller[1], "input not open"},
        {toDoor[1], toCaller[1], "input open for writing only"},
        {toDoor[0], toCaller[0], "output open for reading only"},
    };
    for (const Case& c : cases) {
        StdioLine line(c.in, c.out);
        EXPECT_FALSE(line.Open(0, true)) << c.why;
        EXPECT_FALSE(line.IsOpen()) << c.why;
    }
}

TEST(StdioTty, RawForTheSessionAndGivenBackAtTheEndOrFromASignal) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios cooked{};
    tcgetattr(slave, &cooked);
    ASSERT_NE(cooked.c_lflag & ICANON, 0u);
    ASSERT_NE(cooked.c_lflag & ECHO, 0u);
    auto isCooked = [&] {
        termios now{};
        tcgetattr(slave, &now);
        return (now.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
    };
    {
        StdioLine line(slave, slave);
        ASSERT_TRUE(line.Open(0, true));
        EXPECT_FALSE(isCooked());
        // A key without Enter reaches the door at once and is not echoed back.
        ASSERT_EQ(write(master, "q", 1), 1);
        EXPECT_EQ(ReadAtLeast(line, 1), "q");
        pollfd fd{master, POLLIN, 0};
        EXPECT_EQ(poll(&fd, 1, 100), 0);

        line.Close();  // a port refresh: still raw, so nothing is echoed in the gap
        EXPECT_FALSE(isCooked());
        ASSERT_TRUE(line.Open(0, true));
        RestoreStdioTtyFromSignal();
        EXPECT_TRUE(isCooked());
        // Raw again, so the check below sees the destructor's work rather than the signal's.
        termios raw = cooked;
        cfmakeraw(&raw);
        tcsetattr(slave, TCSANOW, &raw);
    }
    EXPECT_TRUE(isCooked());
    close(slave);
    close(master);
}

TEST(CallerLine, FossilTakesTheBbsConnectionWhateverThePortElseTheComDevice) {
    InstallSignalHandlers(nullptr);
    int toDoor[2], toCaller[2];
    ASSERT_EQ(pipe(toDoor), 0);
    ASSERT_EQ(pipe(toCaller), 0);
    Pty pty;
    ComVariable com(2, pty.Name());
    CallerLine line(toDoor[0], toCaller[1]);
    EXPECT_FALSE(line.IsOpen());
    EXPECT_FALSE(line.Send("x"));

    ASSERT_TRUE(line.Open(0, true));  // a drop file saying COM0 or LOCAL under /FD
    ASSERT_EQ(write(toDoor[1], "f", 1), 1);
    EXPECT_EQ(ReadAtLeast(line, 1), "f");
    line.Close();

    ASSERT_TRUE(line.Open(2, false));
    pty.Type("u");
    EXPECT_EQ(ReadAtLeast(line, 1), "u");
    EXPECT_TRUE(line.Send("to modem"));
    EXPECT_EQ(pty.Received(), "to modem");

    EXPECT_FALSE(line.Open(9, false));  // /dev/ttyS8 is not there (or not ours)
    EXPECT_FALSE(line.IsOpen());
    for (int fd : {toDoor[0], toDoor[1], toCaller[0], toCaller[1]}) close(fd);
}

// The platform's wait over a COM line on a pty.
class PlatformWaitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InstallSignalHandlers(nullptr);
        ASSERT_TRUE(platform.Line().Open(4, false));
    }
    int64_t Elapsed(int64_t since) { return platform.MonotonicMs() - since; }

    Pty pty;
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
class FakeTerminal : public LocalTerminal {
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

    void Render(const LocalScreen&) override { log += "render "; }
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
    PosixPlatform platform("RUF.CFG", std::move(owned));
    EXPECT_FALSE(platform.Keys().KeyWaiting());

    std::thread sysop([&] {
        std::this_thread::sleep_for(100ms);
        terminal.Press('S');
    });
    int64_t start = platform.MonotonicMs();
    platform.Wait(start + 3000, true);
    sysop.join();
    EXPECT_LT(platform.MonotonicMs() - start, 600);
    EXPECT_EQ(terminal.log, "render ");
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
    char dir[] = "/tmp/ruf-shell-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string script = std::string(dir) + "/sysop-shell";
    std::string marker = std::string(dir) + "/ran";
    {
        FILE* file = fopen(script.c_str(), "w");
        ASSERT_NE(file, nullptr);
        fprintf(file, "#!/bin/sh\necho \"$0\" > '%s'\n", marker.c_str());
        fclose(file);
        chmod(script.c_str(), 0700);
    }
    const char* oldShell = getenv("SHELL");
    std::string saved = oldShell != nullptr ? oldShell : "";
    setenv("SHELL", script.c_str(), 1);

    auto owned = std::make_unique<FakeTerminal>();
    FakeTerminal& terminal = *owned;
    PosixPlatform platform("RUF.CFG", std::move(owned));
    platform.RunShell();
    EXPECT_EQ(terminal.log, "suspend resume ");
    FILE* ran = fopen(marker.c_str(), "r");
    ASSERT_NE(ran, nullptr) << "the shell did not run";
    char line[512] = {};
    EXPECT_NE(fgets(line, sizeof line, ran), nullptr);
    fclose(ran);
    EXPECT_EQ(std::string(line), script + "\n");

    // Without a terminal there is no one to hand a shell to.
    unlink(marker.c_str());
    PosixPlatform headless("RUF.CFG /FD", nullptr);
    headless.RunShell();
    EXPECT_NE(access(marker.c_str(), F_OK), 0);

    if (oldShell != nullptr)
        setenv("SHELL", saved.c_str(), 1);
    else
        unsetenv("SHELL");
    unlink(script.c_str());
    rmdir(dir);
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
