// Whole sessions of the real door binary over a socket, as the hosts that use one hand it over:
// the caller's telnet socket left open for the door (named in DOOR32.SYS or by --socket), a
// host's socket that carries the caller's bytes already decoded, and a host that listens for
// the door to connect back (--connect, --unix). And a connection that cannot be made.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <string>

#include "game/record_formats.h"
#include "platform/files.h"
#include "support/caller_bot.h"
#include "support/door_run.h"
#include "support/player_records.h"
#include "support/run_command.h"
#include "support/telnet_bytes.h"

namespace ruf::test {
namespace {

using namespace std::chrono_literals;

constexpr int kStartMs = 20000;
constexpr int kPromptMs = 30000;
constexpr int kExitMs = 10000;
constexpr int kDoorFd = 7;  // the caller's socket in the door, as DOOR32.SYS names it

using namespace telnet;

std::string Door32(const std::string& handle, const std::string& host) {
    return "2\r\n" + handle + "\r\n38400\r\n" + host +
           "\r\n7\r\nJane Q Caller\r\nJaneQ\r\n110\r\n60\r\n1\r\n1\r\n";
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The telnet commands on the wire (IAC and the bytes after it), doubled 255s left out.
std::string TelnetCommands(const std::string& wire) {
    std::string commands;
    for (size_t at = 0; at + 1 < wire.size(); ++at) {
        if (wire[at] != '\xFF') continue;
        if (wire[at + 1] == '\xFF') {
            ++at;
            continue;
        }
        commands += wire.substr(at, 3);
        at += 2;
    }
    return commands;
}

// An introduction with a byte 255 in it (a no-break space on a PC screen), which a telnet
// line must send doubled.
const std::string kIntroduction = "\x1b[2JWelcome\xFFto the game\r\n";

struct SocketCase {
    const char* name;
    std::string dropFile;  // DOOR32.SYS naming the socket, or DOOR.SYS naming COM1:
    std::string host;      // DOOR32.SYS line 4
    std::vector<std::string> options;
    driver::SocketKind kind = driver::SocketKind::kHanded;
    bool telnet = true;  // the door must speak telnet on the line
    bool configFirst = false;
};

void PrintTo(const SocketCase& test, std::ostream* out) {
    *out << test.name;
}

const SocketCase kCases[] = {
    {"TelnetHostsSocketInDoor32", "DOOR32.SYS", "WWIV 5.7", {}},
    {"SynchronetsDecodedSocket", "DOOR32.SYS", "Synchronet BBS 3.19b", {}, {}, false},
    {"TelnetForcedOverSynchronet",
     "door32.sys",
     "Synchronet BBS 3.19b",
     {"--telnet"},
     {},
     true,
     true},
    {"SocketOnTheCommandLine", "DOOR.SYS", "", {"--socket", std::to_string(kDoorFd)}},
    {"RawSocketOnTheCommandLine",
     "DOOR.SYS",
     "",
     {"--raw", "--socket", std::to_string(kDoorFd)},
     {},
     false,
     true},
    {"ConnectBackByTcp",
     "DOOR.SYS",
     "",
     {"--connect", std::string(driver::SocketCallerOptions::kAddress)},
     driver::SocketKind::kTcp,
     false},
    {"ConnectBackByUnixSocket",
     "DOOR32.SYS",
     "ENiGMA 1/2",
     {"--unix", std::string(driver::SocketCallerOptions::kAddress)},
     driver::SocketKind::kUnix,
     false,
     true},
};

class SocketSessions : public ::testing::TestWithParam<SocketCase> {};

TEST_P(SocketSessions, PlayToTheEndWithTelnetExactlyWhereItBelongs) {
    const SocketCase& test = GetParam();
    DoorRun run;
    run.directory.Write("INTRO.RUF", kIntroduction);
    std::string original;
    if (test.dropFile == "DOOR.SYS") {
        original = DoorSysNaming("COM1:");
    } else {
        // A connecting door's DOOR32.SYS names no socket, as ENiGMA writes it.
        original = Door32(test.kind == driver::SocketKind::kHanded ? std::to_string(kDoorFd) : "0",
                          test.host);
    }
    run.directory.Write(test.dropFile, original);
    run.directory.WriteConfig(run.directory.PathOf(test.dropFile));
    ino_t before = FileIdentity(run.directory.PathOf(test.dropFile));

    driver::SocketCallerOptions options;
    options.args = test.options;
    // The options stand before the configuration file or after it.
    options.args.insert(test.configFirst ? options.args.begin() : options.args.end(), "RUF.CFG");
    options.kind = test.kind;
    options.doorFd = kDoorFd;
    options.telnet = test.telnet;
    driver::SocketCaller& caller = run.StartOnSocket(options);

    // A client's opening requests, some twice, one split across writes.
    caller.SendRaw(WILL + kNaws + SB + kNaws + std::string("\0\x50\0\x18", 4) + SE + DO + kEcho +
                   DO + kGoAhead + DO + kTerminalType + WILL + kTerminalType + DO + kBinary + WILL +
                   kBinary);
    caller.SendRaw(DO + kEcho + DO + kTerminalType + IAC);
    caller.SendRaw("\xF1");

    CallerBot bot(caller);
    ASSERT_TRUE(bot.AdvanceTo(Prompt::kPressEnter, kStartMs)) << ScreenDump(caller);
    EXPECT_NE(caller.Received().find("Welcome\xFFto the game"), std::string::npos)
        << "the 255 reached the caller's screen as one byte";
    EXPECT_TRUE(caller.ScreenContains("Running on"));
    const std::string replies[] = {DO + kNaws,           WILL + kEcho,         WILL + kGoAhead,
                                   WONT + kTerminalType, DONT + kTerminalType, WILL + kBinary,
                                   DO + kBinary};
    if (test.telnet) {
        EXPECT_NE(caller.Wire().find("Welcome\xFF\xFFto"), std::string::npos) << "sent doubled";
        // Each request answered once, the door's own side asking for nothing.
        std::string commands = TelnetCommands(caller.Wire());
        for (const std::string& reply : replies)
            EXPECT_EQ(Count(commands, reply), 1u) << "reply " << ::testing::PrintToString(reply);
        EXPECT_EQ(commands.size(), std::size(replies) * 3)
            << "nothing else: " << ::testing::PrintToString(commands);
        // A doubled IAC typed before Enter is one byte: the Enter after it still counts.
        caller.Send("\xFF");
    } else {
        EXPECT_EQ(caller.Wire().find("\xFF\xFF"), std::string::npos) << "nothing doubled";
        for (const std::string& reply : replies)
            EXPECT_EQ(Count(caller.Wire(), reply), 0u) << "answered on a raw line";
    }
    bot.Answer(Prompt::kPressEnter);
    ASSERT_TRUE(bot.PlayToEnd(0s, kPromptMs)) << "stuck at " << PromptName(bot.Last()) << "\n"
                                              << ScreenDump(caller);
    EXPECT_EQ(bot.CommandsGiven(), 1);
    ExpectCleanExit(caller, kExitMs);

    ExpectDataFilesWhole(run.directory);
    std::vector<UserRecord> players = PlayerRecords(run.directory.Read("USER.RUF"));
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(UpperCase(Trim(players[0].name)), "JANE Q CALLER");
    if (test.dropFile == "DOOR.SYS") {
        EXPECT_NE(FileIdentity(run.directory.PathOf(test.dropFile)), before) << "written back";
        ExpectMinutesWritten(run.directory.Read(test.dropFile), 60, run.startMinute);
    } else {
        EXPECT_EQ(FileIdentity(run.directory.PathOf(test.dropFile)), before)
            << "DOOR32.SYS is never written back";
        EXPECT_EQ(run.directory.Read(test.dropFile), original);
    }
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, SocketSessions, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A connection that cannot be had ends ruf at once with the reason and exit code 2, before
// any file is read or written.
TEST(EndToEndSocket, ConnectionThatCannotBeMadeEndsAtOnceWithNothingWritten) {
    int closedPort;
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), length), 0);
        ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
        closedPort = ntohs(address.sin_port);
        close(fd);
    }
    const std::string refused = "127.0.0.1:" + std::to_string(closedPort);
    struct Case {
        std::string options;
        std::string reason;
    } cases[] = {
        {"--connect " + refused, "cannot connect to " + refused},
        {"--unix ./none.sock", "cannot connect to ./none.sock"},
        {"--socket 9", "--socket 9: no socket is open there"},
        {"--socket", "--socket needs"},
        {"--raw --telnet", "--raw and --telnet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        DoorRun run;
        run.PrepareDoorSys("COM1:");
        std::string doorSys = run.directory.Read("DOOR.SYS");
        ino_t before = FileIdentity(run.directory.PathOf("DOOR.SYS"));
        CommandResult result =
            RunCommand("cd '" + run.directory.Path() + "' && '" RUF_BINARY "' RUF.CFG " +
                       c.options + " </dev/null 2>&1");
        EXPECT_EQ(result.exitCode, 2) << result.output;
        EXPECT_NE(result.output.find(c.reason), std::string::npos) << result.output;
        EXPECT_EQ(run.directory.Read("DOOR.SYS"), doorSys);
        EXPECT_EQ(FileIdentity(run.directory.PathOf("DOOR.SYS")), before);
        EXPECT_FALSE(run.directory.Has("GANTRY.ERR"));
        EXPECT_FALSE(run.directory.Has("USER.RUF"));
    }
}

}  // namespace
}  // namespace ruf::test
