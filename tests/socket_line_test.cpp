// The caller's socket as the door's line: telnet taken out and put in, a raw socket left as it
// is, every way the far end goes away seen as carrier loss, and the socket left open and
// unchanged for the host. And the door's own connection to a host that listens.
#include "platform/socket_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <string>

#include "platform/caller_line.h"
#include "platform/connect_back.h"
#include "session/telnet_filter.h"
#include "support/modem_pty.h"
#include "support/telnet_bytes.h"
#include "support/temporary_directory.h"

namespace ruf::test {
namespace {

using namespace telnet;

// What the caller's end has received within the time, once at least `count` bytes came.
std::string Receive(int fd, size_t count, int timeoutMs = 2000) {
    std::string got;
    // The timeout starts anew at each poll, so bytes that trickle in can stretch the whole wait. A
    // timeout, an end of file or an error returns what has come so far, and one recv may bring
    // more than `count`.
    while (got.size() < count) {
        pollfd slot{fd, POLLIN, 0};
        if (poll(&slot, 1, timeoutMs) <= 0) break;
        char buffer[4096];
        ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

// Nothing more arrives at the caller's end for a moment.
bool Quiet(int fd) {
    // Poll gives 0 on a timeout alone. A hang-up or an end of file also wakes it, so a closed far
    // end does not count as quiet.
    pollfd slot{fd, POLLIN, 0};
    return poll(&slot, 1, 200) == 0;
}

// A short send fails the assertion too. ASSERT returns from this helper, not from the test that
// called it, so the test runs on after a failure here.
void Put(int fd, const std::string& bytes) {
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
}

// A host's socket pair: the door's end is handed over, the caller's end is the test's.
class SocketLineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        int pair[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        door = pair[0];
        caller = pair[1];
        // Taken before a SocketLine sees the descriptor, for the comparison at the end of the
        // telnet test.
        flagsAtStart = fcntl(door, F_GETFL);
    }
    void TearDown() override {
        for (int fd : {door, caller})
            if (fd >= 0) close(fd);
    }
    void HangUp() {
        close(caller);
        // The -1 keeps TearDown from closing the same number twice, when it might already belong
        // to another file.
        caller = -1;
    }
    int door = -1;
    int caller = -1;
    int flagsAtStart = 0;
};

TEST_F(SocketLineTest, TelnetIsTakenOutOfTheKeysAndPutIntoTheOutput) {
    auto filter = std::make_unique<TelnetFilter>();
    // Moving the unique_ptr does not move the filter itself, so this reference stays good while
    // the line owns it and lets the test look at the window size.
    const TelnetFilter& telnet = *filter;
    SocketLine line{std::move(filter)};
    ASSERT_TRUE(line.OpenSocket(door, true));
    // The doubled IAC comes out as one \xFF, the DO request vanishes, and CR NUL and CR LF each
    // come out as a lone CR. The string with an explicit length is needed because a NUL would end
    // a plain literal. The expected text below is split after \xFF, or the "b" would be read as
    // another hex digit.
    Put(caller, "a" + IAC + IAC + "b" + DO + "\x01" + std::string("\r\0", 2) + "c\r\n");
    EXPECT_EQ(ReadAtLeast(line, 5),
              "a\xFF"
              "b\rc\r");
    EXPECT_FALSE(line.CarrierLost());
    EXPECT_EQ(Receive(caller, 3), WILL + "\x01") << "the request is answered";
    EXPECT_TRUE(line.Send("x\xFFy"));
    line.FlushOutput();  // a frame goes out at the next wait or read
    // On the way out \xFF is doubled, so three bytes sent arrive as four.
    EXPECT_EQ(Receive(caller, 4), "x\xFF\xFFy");
    // The window size arrives in a sub-negotiation of its own.
    Put(caller, WILL + kNaws + SB + kNaws + std::string("\0\x84\0\x2B", 4) + SE);
    EXPECT_EQ(ReadAll(line), "");
    EXPECT_EQ(Receive(caller, 3), DO + "\x1F");
    ASSERT_TRUE(telnet.Window().has_value());
    EXPECT_EQ(telnet.Window()->columns, 132);
    EXPECT_EQ(telnet.Window()->rows, 43);
    // Status flags such as O_NONBLOCK belong to the open socket and not to one descriptor, so a
    // change made by the line would also reach a host holding the same socket.
    EXPECT_EQ(fcntl(door, F_GETFL), flagsAtStart) << "the host's socket keeps its flags";
}

TEST_F(SocketLineTest, RawSocketCarriesEveryByteAsItIs) {
    SocketLine line{std::make_unique<TelnetFilter>()};
    ASSERT_TRUE(line.OpenSocket(door, false));
    // Everything the telnet mode would change, and the XON and XOFF bytes \x11 and \x13 as well,
    // which a raw line must not swallow as flow control.
    const std::string bytes = "a" + IAC + IAC + DO + "\x01" + std::string("\r\0\x11\x13", 4);
    Put(caller, bytes);
    EXPECT_EQ(ReadAtLeast(line, bytes.size()), bytes);
    EXPECT_TRUE(line.Send("x\xFFy"));
    line.FlushOutput();
    EXPECT_EQ(Receive(caller, 3), "x\xFFy");
    EXPECT_TRUE(Quiet(caller)) << "nothing is answered on a raw socket";
}

// The parameter is the telnet argument of OpenSocket: true for telnet, false for raw.
class SocketHangup : public SocketLineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SocketHangup, FarEndClosingIsCarrierLossAndTheSocketStaysOpen) {
    const bool telnet = GetParam();
    SocketLine line{std::make_unique<TelnetFilter>()};
    ASSERT_TRUE(line.OpenSocket(door, telnet));
    Put(caller, "bye");
    // Bytes sent before the close stay readable at the door's end, and the end of file comes after
    // them.
    HangUp();
    EXPECT_EQ(ReadAtLeast(line, 3), "bye") << "what came before the hang-up is kept";
    EXPECT_TRUE(line.CarrierLost());
    EXPECT_FALSE(line.Send("anyone?"));
    // The port refresh does not bring it back.
    line.Close();
    // Opening succeeds although the far end is gone; the loss is found again on the reopened line.
    ASSERT_TRUE(line.OpenSocket(door, telnet));
    EXPECT_TRUE(line.CarrierLost());
    line.Close();
    // F_GETFD fails with -1 on a closed descriptor, so any other answer shows that neither Close
    // shut the socket.
    EXPECT_NE(fcntl(door, F_GETFD), -1) << "left open for the host";
}

INSTANTIATE_TEST_SUITE_P(TelnetOrRaw, SocketHangup, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Telnet" : "Raw"; });

TEST_F(SocketLineTest, SendToAClosedPeerRaisesNoSigpipe) {
    // No handler to catch it: a send that raised SIGPIPE would end the test program.
    struct sigaction dfl {
    }, old{};
    dfl.sa_handler = SIG_DFL;
    // The disposition belongs to the whole process, so the earlier one is kept in `old` and put
    // back at the end.
    sigaction(SIGPIPE, &dfl, &old);
    SocketLine line{std::make_unique<TelnetFilter>()};
    ASSERT_TRUE(line.OpenSocket(door, false));
    HangUp();
    EXPECT_TRUE(line.Send(std::string(5000, '#')));  // queued for the next wait
    line.FlushOutput();                              // EPIPE, and we are still here
    EXPECT_TRUE(line.CarrierLost());
    // The failed write has been taken as carrier loss by now, so Send refuses where it queued
    // before.
    EXPECT_FALSE(line.Send("more"));
    sigaction(SIGPIPE, &old, nullptr);
}

TEST_F(SocketLineTest, PortRefreshGoesOnInTheMiddleOfATelnetSequence) {
    SocketLine line{std::make_unique<TelnetFilter>()};
    ASSERT_TRUE(line.OpenSocket(door, true));
    // The lone IAC is half of an escaped \xFF. The line must remember it through Close and
    // OpenSocket: the IAC sent afterwards completes the pair, and with the state forgotten, IAC
    // and "m" would be read as a telnet command.
    Put(caller, "k" + IAC);
    EXPECT_EQ(ReadAtLeast(line, 1), "k");
    line.Close();
    EXPECT_FALSE(line.IsOpen());
    ASSERT_TRUE(line.OpenSocket(door, true));
    Put(caller, IAC + "m");
    EXPECT_EQ(ReadAtLeast(line, 2), "\xFFm");
}

TEST_F(SocketLineTest, TelnetWithNoFilterHandedInIsRefused) {
    SocketLine line;
    EXPECT_FALSE(line.OpenSocket(door, true));
    EXPECT_FALSE(line.IsOpen());
    // The refused telnet open leaves the line usable: the same object then opens raw.
    EXPECT_TRUE(line.OpenSocket(door, false)) << "a raw socket needs no filter";
}

TEST(SocketLine, OnlyASocketIsTaken) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // A pipe end is an open descriptor but no socket, -1 is no descriptor, and 1000 is a number
    // expected not to be open.
    EXPECT_FALSE(IsOpenSocket(pipeEnds[0]));
    EXPECT_FALSE(IsOpenSocket(-1));
    EXPECT_FALSE(IsOpenSocket(1000));
    SocketLine line{std::make_unique<TelnetFilter>()};
    EXPECT_FALSE(line.OpenSocket(pipeEnds[0], true));
    EXPECT_FALSE(line.IsOpen());
    EXPECT_FALSE(line.Open(1, false)) << "a socket has no COM port";
    CallerLine callerLine;
    EXPECT_FALSE(callerLine.OpenSocket(pipeEnds[1], false));
    EXPECT_FALSE(callerLine.IsOpen());
    for (int fd : pipeEnds) close(fd);
}

// A host listening on a loopback port, as ENiGMA's {srvPort} or WWIV's %Z port does.
class Listener {
  public:
    Listener() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The zeroed port asks the system for a free one, so tests running side by side do not
        // collide; getsockname then reads back which it was.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd_, 4) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "no loopback listener";
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { close(fd_); }
    int Port() const { return port_; }
    int Accept() { return accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC); }

  private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(ConnectBack, ConnectsToAListeningPortAndAResetIsCarrierLoss) {
    Listener host;
    std::string failure;
    // The listen queue completes the connection before Accept is called, so one thread can play
    // both ends.
    int door = ConnectTcp("127.0.0.1", host.Port(), failure);
    ASSERT_GE(door, 0) << failure;
    int caller = host.Accept();
    ASSERT_GE(caller, 0);
    SocketLine line{std::make_unique<TelnetFilter>()};
    ASSERT_TRUE(line.OpenSocket(door, false));
    Put(caller, "hi");
    EXPECT_EQ(ReadAtLeast(line, 2), "hi");
    EXPECT_TRUE(line.Send("there"));
    // No FlushOutput here: the read itself has to push out the queued "there", though it has
    // nothing to return.
    EXPECT_EQ(ReadAll(line), "") << "a read sends what waits first";
    EXPECT_EQ(Receive(caller, 5), "there");
    // The far end goes with a reset rather than an end of file.
    linger abort{.l_onoff = 1, .l_linger = 0};
    setsockopt(caller, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    close(caller);
    bool lost = false;
    // The reset may take a moment to arrive, so the loss is polled for up to 200 times 10 ms,
    // about two seconds.
    for (int i = 0; i < 200 && !lost; ++i) {
        lost = line.CarrierLost();
        if (!lost) usleep(10 * 1000);
    }
    EXPECT_TRUE(lost);
    EXPECT_FALSE(line.Send("gone"));
    close(door);
}

TEST(ConnectBack, ConnectsToAUnixSocketPath) {
    TemporaryDirectory directory;
    std::string path = directory.Path() + "/node1.sock";
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less leaves room for the ending NUL, which string::copy does not write and the
    // zeroed address supplies.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    std::string failure;
    int door = ConnectUnix(path, failure);
    ASSERT_GE(door, 0) << failure;
    int caller = accept(listener, nullptr, nullptr);
    ASSERT_GE(caller, 0);
    Put(caller, "u");
    SocketLine line{std::make_unique<TelnetFilter>()};
    ASSERT_TRUE(line.OpenSocket(door, false));
    EXPECT_EQ(ReadAtLeast(line, 1), "u");
    for (int fd : {caller, door, listener}) close(fd);
}

TEST(ConnectBack, FailuresSayWhereAndWhy) {
    int closedPort;
    {
        // The system hands out a free port, and the end of the scope closes the listener, leaving
        // a port number where a connection is refused.
        Listener gone;
        closedPort = gone.Port();
    }
    TemporaryDirectory directory;
    struct Case {
        int fd;
        std::string failure;
        std::string where;
        std::string why;
    };
    Case cases[3];
    cases[0].fd = ConnectTcp("127.0.0.1", closedPort, cases[0].failure);
    cases[0].where = "127.0.0.1:" + std::to_string(closedPort);
    cases[0].why = "refused";
    cases[1].fd = ConnectUnix(directory.Path() + "/none.sock", cases[1].failure);
    cases[1].where = directory.Path() + "/none.sock";
    cases[1].why = "No such file";
    // 201 characters do not fit in sun_path, so the path is refused for its length; the message
    // must still show its beginning.
    cases[2].fd = ConnectUnix("/" + std::string(200, 'x'), cases[2].failure);
    cases[2].where = "/xxx";
    cases[2].why = "too long";
    for (const Case& c : cases) {
        EXPECT_EQ(c.fd, -1) << c.where;
        EXPECT_NE(c.failure.find(c.where), std::string::npos) << c.failure;
        EXPECT_NE(c.failure.find(c.why), std::string::npos) << c.failure;
    }
    std::string failure;
    // Names under .invalid are reserved and never resolve, so the lookup fails with or without a
    // network.
    EXPECT_EQ(ConnectTcp("no-such-host.invalid", 23, failure), -1);
    EXPECT_NE(failure.find("no-such-host.invalid:23"), std::string::npos) << failure;
}

}  // namespace
}  // namespace ruf::test
