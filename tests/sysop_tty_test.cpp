// The sysop's tty under the console: raw mode and the alternate screen, frames drawn on it,
// keys decoded from it, the tty handed back for the shell, at the end and from a signal.
#include "platform/sysop_tty.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "session/sysop_console.h"

namespace ruf {
namespace {

std::string Ext(int scan) {
    return std::string{'\0', static_cast<char>(scan)};
}

bool SameMode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

// A pseudo-terminal: the door's side (slave) is the sysop's tty, the test plays the terminal
// on the master side.
class SysopTtyOnPty : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        ASSERT_EQ(tcgetattr(slave_, &cooked_), 0);
    }
    void TearDown() override {
        close(master_);
        close(slave_);
    }

    termios Mode() const {
        termios t{};
        tcgetattr(slave_, &t);
        return t;
    }

    // What the door wrote to the terminal since the last call.
    std::string Shown() {
        std::string out;
        char buffer[4096];
        pollfd p{master_, POLLIN, 0};
        while (poll(&p, 1, 50) > 0) {
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            out.append(buffer, static_cast<size_t>(n));
        }
        return out;
    }

    void Type(const std::string& bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Waits, as the platform does, until the tty has input, then lets the terminal read it.
    void DeliverKeys(SysopTty& terminal) {
        pollfd p{terminal.InputFd(), POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 2000), 1);
        terminal.OnReadable();
    }

    int master_ = -1;
    int slave_ = -1;
    termios cooked_{};
    SysopConsole console_;  // draws the frames and decodes the keys
};

TEST(SysopTty, OpenRefusesWhatIsNoTty) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_EQ(SysopTty::Open(fds[0]), nullptr);
    EXPECT_EQ(SysopTty::Open(-1), nullptr);
    close(fds[0]);
    close(fds[1]);
}

TEST_F(SysopTtyOnPty, OpenRenderAndCloseRestoreTheTty) {
    auto terminal = SysopTty::Open(slave_);
    ASSERT_NE(terminal, nullptr);
    console_.UseTty(terminal.get());
    termios raw = Mode();
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON | ISTRIP), 0u);
    EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(raw.c_cc[VMIN], 0);
    EXPECT_NE(Shown().find("\x1b[?1049h"), std::string::npos);

    LocalScreen& screen = console_.Screen();
    screen.SetCell(1, 1, {0xC9, 0x1F});
    screen.Write("\x1b[3;1H\x01");
    console_.Render();
    std::string first = Shown();
    EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(first.find("\x1b[0;97;44m╔"), std::string::npos);
    EXPECT_NE(first.find("☺"), std::string::npos);
    console_.Render();
    EXPECT_EQ(Shown(), "");  // an unchanged screen costs nothing

    terminal.reset();
    EXPECT_TRUE(SameMode(Mode(), cooked_));
    std::string last = Shown();
    EXPECT_NE(last.find("\x1b[?25h"), std::string::npos);
    EXPECT_EQ(last.substr(last.size() - 8), "\x1b[?1049l");
}

TEST_F(SysopTtyOnPty, KeysAreDecodedFromTheTty) {
    auto terminal = SysopTty::Open(slave_);
    ASSERT_NE(terminal, nullptr);
    console_.UseTty(terminal.get());
    Shown();
    EXPECT_FALSE(terminal->KeyWaiting());
    EXPECT_EQ(terminal->ReadKey(), "");
    Type("\x1b[Ax\x1bOP\x1b[[E\x1bn\x03\r");
    DeliverKeys(*terminal);
    for (const std::string& key : {Ext(72), std::string("x"), Ext(59), Ext(63), Ext(49),
                                   std::string("\x03"), std::string("\r")}) {
        EXPECT_TRUE(terminal->KeyWaiting());
        EXPECT_EQ(terminal->ReadKey(), key);
    }
    EXPECT_FALSE(terminal->KeyWaiting());
    // Nothing the sysop typed was echoed.
    EXPECT_EQ(Shown(), "");

    // Keys are found even when nobody polled first.
    Type("q");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(terminal->ReadKey(), "q");
}

TEST_F(SysopTtyOnPty, LoneEscapeWaitsBrieflyForTheRestOfASequence) {
    auto terminal = SysopTty::Open(slave_);
    ASSERT_NE(terminal, nullptr);
    console_.UseTty(terminal.get());

    Type("\x1b");
    auto start = std::chrono::steady_clock::now();
    DeliverKeys(*terminal);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(terminal->ReadKey(), "\x1b");
    EXPECT_FALSE(terminal->KeyWaiting());
    EXPECT_GE(waited, std::chrono::milliseconds(25));
    EXPECT_LT(waited, std::chrono::milliseconds(500));

    // The rest arrives a little later, as over a slow link: one Down, no ESC.
    Type("\x1b");
    std::thread rest([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Type("[B");
    });
    DeliverKeys(*terminal);
    rest.join();
    EXPECT_EQ(terminal->ReadKey(), Ext(80));
    EXPECT_FALSE(terminal->KeyWaiting());
}

TEST_F(SysopTtyOnPty, SuspendHandsTheTtyBackAndResumeRedrawsEverything) {
    auto terminal = SysopTty::Open(slave_);
    ASSERT_NE(terminal, nullptr);
    console_.UseTty(terminal.get());
    termios raw = Mode();
    LocalScreen& screen = console_.Screen();
    screen.Write("hello");
    console_.Render();
    Shown();

    terminal->Suspend();
    EXPECT_TRUE(SameMode(Mode(), cooked_));
    EXPECT_NE(Shown().find("\x1b[?1049l"), std::string::npos);
    screen.Write("!");
    console_.Render();  // the shell owns the tty now
    Type("ls\n");
    EXPECT_FALSE(terminal->KeyWaiting());
    EXPECT_NE(Shown().find("ls"), std::string::npos);  // echoed by the cooked tty
    tcflush(slave_, TCIFLUSH);                         // the shell would have read it

    terminal->Resume();
    EXPECT_TRUE(SameMode(Mode(), raw));
    EXPECT_NE(Shown().find("\x1b[?1049h"), std::string::npos);
    console_.Render();
    std::string redraw = Shown();
    EXPECT_NE(redraw.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(redraw.find("hello!"), std::string::npos);
}

// A tty that stopped reading and reads again: the frames past the queue's bound are dropped,
// and the next one repaints the whole screen after a CAN.
TEST_F(SysopTtyOnPty, AfterDroppedFramesTheNextRepaintsEverything) {
    auto terminal = SysopTty::Open(slave_);
    ASSERT_NE(terminal, nullptr);
    console_.UseTty(terminal.get());
    LocalScreen& screen = console_.Screen();
    Shown();
    // Every frame changes every cell: well over the queue's megabyte in all.
    const std::string home = "\x1b[H";
    for (int frame = 0; frame < 1000; ++frame) {
        screen.Write(home + std::string(LocalScreen::kRows * LocalScreen::kCols - 1,
                                        static_cast<char>('a' + frame % 26)));
        console_.Render();
    }
    std::string shown;
    for (std::string got; !(got = Shown()).empty(); terminal->Flush()) shown += got;
    const size_t cancel = shown.find('\x18');
    ASSERT_NE(cancel, std::string::npos) << "no frame was dropped";
    EXPECT_NE(shown.find("\x1b[2J", cancel), std::string::npos) << "no whole repaint after it";
}

TEST_F(SysopTtyOnPty, SignalHandlerRestoresTheTty) {
    auto terminal = SysopTty::Open(slave_);
    ASSERT_NE(terminal, nullptr);
    console_.UseTty(terminal.get());
    Shown();
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = [](int) { RestoreTerminalsFromSignal(); };
    sigaction(SIGUSR1, &action, &previous);
    raise(SIGUSR1);
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_TRUE(SameMode(Mode(), cooked_));
    EXPECT_NE(Shown().find("\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l"), std::string::npos);

    // A suspended terminal is left alone: the shell's tty mode is not the handler's business.
    auto second = SysopTty::Open(slave_);
    second->Suspend();
    termios shellMode = Mode();
    shellMode.c_lflag &= ~ECHO;
    tcsetattr(slave_, TCSANOW, &shellMode);
    Shown();
    RestoreTerminalsFromSignal();
    EXPECT_EQ(Shown(), "");
    EXPECT_TRUE(SameMode(Mode(), shellMode));
}

}  // namespace
}  // namespace ruf
