// Output to a sysop's tty that has stopped reading: nothing blocks, the order survives, and a
// tty that never reads again costs a bounded queue and a clean repaint.
#include "platform/tty_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "pty_pair.h"

namespace ruf {
namespace {

class TtyOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        termios raw{};
        ASSERT_TRUE(pty.SlaveSettings(&raw));
        cfmakeraw(&raw);
        tcsetattr(pty.Slave(), TCSANOW, &raw);
    }

    // What the terminal side reads now.
    std::string ReadTerminal() {
        std::string got;
        char buffer[65536];
        for (;;) {
            pollfd slot{pty.Master(), POLLIN, 0};
            if (poll(&slot, 1, 50) <= 0) return got;
            ssize_t n = read(pty.Master(), buffer, sizeof buffer);
            if (n <= 0) return got;
            got.append(buffer, static_cast<size_t>(n));
        }
    }

    // Reads the terminal until the door side has nothing queued.
    std::string DrainThroughTerminal(TtyOutput& out) {
        std::string got;
        for (int turn = 0; turn < 1000 && out.Pending(); ++turn) {
            got += ReadTerminal();
            out.Flush();
        }
        return got + ReadTerminal();
    }

    static std::string Bytes(size_t length, int seed) {
        std::string bytes(length, '\0');
        for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>('a' + (i + seed) % 26);
        return bytes;
    }

    driver::PtyPair pty{25, 80};
};

TEST_F(TtyOutputTest, ATerminalThatDoesNotReadQueuesInsteadOfBlocking) {
    TtyOutput out(pty.Slave());
    std::string frames = Bytes(300000, 1);
    ASSERT_TRUE(out.Write(frames.substr(0, 150000)));
    ASSERT_TRUE(out.Write(frames.substr(150000)));
    EXPECT_TRUE(out.Pending()) << "more than a pty holds went out at once";
    EXPECT_FALSE(fcntl(pty.Slave(), F_GETFL) & O_NONBLOCK) << "the shared tty stays blocking";
    EXPECT_FALSE(out.Drain(50)) << "nobody reads";
    EXPECT_EQ(DrainThroughTerminal(out), frames) << "every byte, in order";
}

TEST_F(TtyOutputTest, AQueuePastItsLimitIsDroppedAndTheRepaintStartsClean) {
    TtyOutput out(pty.Slave());
    bool dropped = false;
    for (int frame = 0; frame < 40 && !dropped; ++frame) dropped = !out.Write(Bytes(50000, frame));
    ASSERT_TRUE(dropped) << "the queue grew without a limit";
    EXPECT_FALSE(out.Pending());
    std::string stale = ReadTerminal();  // what the pty took before the queue was dropped

    ASSERT_TRUE(out.Write("REPAINT"));
    EXPECT_EQ(DrainThroughTerminal(out), std::string("\x18") + "REPAINT");
    EXPECT_FALSE(stale.empty());
}

}  // namespace
}  // namespace ruf
