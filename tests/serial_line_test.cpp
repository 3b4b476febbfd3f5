// The real caller lines, the serial device and the BBS's connection, driven over pty pairs
// and pipes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/caller_line.h"
#include "platform/send_queue.h"
#include "platform/signals.h"
#include "platform/stdio_line.h"
#include "platform/uart_line.h"
#include "support/modem_pty.h"

namespace ruf {
namespace {

using namespace std::chrono_literals;
using test::ComVariable;
using test::ModemPty;
using test::ReadAll;
using test::ReadAtLeast;

class UartLineTest : public ::testing::Test {
  protected:
    void SetUp() override { InstallSignalHandlers(nullptr); }
    ModemPty pty;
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
    EXPECT_EQ(line.PendingOutput(), out.size());  // a frame goes out at the next wait or read
    line.FlushOutput();
    EXPECT_EQ(pty.Received(), out);  // no CR/LF translation on the way out either
    EXPECT_FALSE(line.CarrierLost());
}

TEST_F(UartLineTest, XoffHoldsOutputInTheQueueWithoutHoldingTheSender) {
    ASSERT_TRUE(line.Open(3, false));
    pty.Type("\x13");
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(line.Send("held"));  // returns at once: the door never hangs on the caller
    EXPECT_EQ(line.PendingOutput(), 4u);
    EXPECT_EQ(pty.Received(200ms), "");
    pty.Type("\x11");
    std::this_thread::sleep_for(50ms);
    line.FlushOutput();
    EXPECT_EQ(pty.Received(), "held");
    EXPECT_EQ(line.PendingOutput(), 0u);
    EXPECT_EQ(ReadAll(line), "");
}

// At the way out the last output still goes to a caller who takes it, however late; a line
// stopped for good keeps the door only a moment, and what it never took is thrown away.
TEST_F(UartLineTest, ReleaseGivesTheLastOutputItsChanceThenLetsItGo) {
    // The BBS keeps the device open after the door, so the caller's end sees no hang-up.
    int bbs = open(pty.Name().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(bbs, 0);
    auto door = std::make_unique<UartLine>();
    ASSERT_TRUE(door->Open(3, false));
    pty.Type("\x13");
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(door->Send("goodbye"));
    std::thread caller([&] {
        std::this_thread::sleep_for(500ms);
        pty.Type("\x11");
    });
    door.reset();
    caller.join();
    EXPECT_EQ(pty.Received(), "goodbye");

    door = std::make_unique<UartLine>();
    ASSERT_TRUE(door->Open(3, false));
    pty.Type("\x13");
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(door->Send("never read"));
    auto start = std::chrono::steady_clock::now();
    door.reset();
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 2s) << "gave up on a line that might still take it";
    EXPECT_LT(took, 20s);
    pty.Type("\x11");
    EXPECT_EQ(pty.Received(), "");
    close(bbs);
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
    EXPECT_FALSE(line.InputReady());  // every read of the line sends what waits first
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
    EXPECT_TRUE(line.Send(std::string(5000, '#')));  // queued for the next wait
    line.FlushOutput();                              // EPIPE, and we are still here
    EXPECT_TRUE(line.CarrierLost());
    EXPECT_FALSE(line.Send("more"));
}

// What a caller who stops reading cannot take waits in the line, in order, and reaches the
// caller once it reads again; the door's sends never wait for it.
TEST_F(StdioLineTest, ACallerWhoStopsReadingGetsEveryByteInOrderLater) {
    auto line = std::make_unique<StdioLine>(toDoor[0], toCaller[1]);
    ASSERT_TRUE(line->Open(0, true));
    // Several times what the pipe holds, in the door's usual small pieces.
    std::string sent;
    for (int i = 0; sent.size() < 300 * 1024; ++i) {
        std::string piece = "\x1b[1;3" + std::to_string(i % 8) + "m line " + std::to_string(i) +
                            std::string(70, '.') + "\r\n";
        ASSERT_TRUE(line->Send(piece)) << "piece " << i;
        sent += piece;
    }
    EXPECT_GT(line->PendingOutput(), 200u * 1024);
    EXPECT_FALSE(line->CarrierLost());

    std::string received;
    std::thread caller([&] {
        auto end = std::chrono::steady_clock::now() + 20s;
        char buffer[4096];
        while (received.size() < sent.size() && std::chrono::steady_clock::now() < end) {
            ssize_t n = read(toCaller[0], buffer, sizeof buffer);
            if (n <= 0) break;
            received.append(buffer, static_cast<size_t>(n));
        }
    });
    // Given up at the way out while the caller reads: the drain sees every byte out.
    line->Close();
    line.reset();
    caller.join();
    EXPECT_EQ(received.size(), sent.size());
    EXPECT_TRUE(received == sent) << "bytes lost, repeated or out of order";
}

// A caller who leaves a megabyte unread is not reading at all: the line counts as dropped
// instead of holding ever more of the door's output.
TEST_F(StdioLineTest, AQueueThatOutgrowsItsBoundIsACarrierLoss) {
    StdioLine line(toDoor[0], toCaller[1]);
    ASSERT_TRUE(line.Open(0, true));
    const std::string piece(4096, 'z');
    size_t accepted = 0;
    while (accepted < 4 * SendQueue::kCapacity && line.Send(piece)) accepted += piece.size();
    EXPECT_GE(accepted, SendQueue::kCapacity);
    EXPECT_LT(accepted, 2 * SendQueue::kCapacity);
    EXPECT_TRUE(line.CarrierLost());
    EXPECT_EQ(line.PendingOutput(), 0u);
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
    ModemPty pty;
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
    line.Active()->FlushOutput();
    EXPECT_EQ(pty.Received(), "to modem");

    EXPECT_FALSE(line.Open(9, false));  // /dev/ttyS8 is not there (or not ours)
    EXPECT_FALSE(line.IsOpen());
    for (int fd : {toDoor[0], toDoor[1], toCaller[0], toCaller[1]}) close(fd);
}

}  // namespace
}  // namespace ruf
