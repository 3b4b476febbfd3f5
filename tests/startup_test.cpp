/*
 * Starts the door on a simulated platform and checks what the command line, the configuration, the
 * environment and the drop file make of the session. Files, environment values, key presses and
 * options have to be in place before the run, since the start reads them as it goes. Most tests
 * run the whole program through the harness and then look at the exit code, the local screen, the
 * error output and the caller's line; StartDoor runs the DoorStart step by itself. The last test
 * leaves the start-up path and drives the terminal probe directly against timed input.
 */
#include "door/startup.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "door/program.h"
#include "dropfiles/doorsys.h"
#include "game/game_session.h"
#include "game/record_formats.h"
#include "platform/files.h"
#include "session/program_end.h"
#include "session/serial_port.h"
#include "session/session.h"
#include "support/door_fixture.h"
#include "support/door_run.h"
#include "support/file_text.h"
#include "support/harness.h"
#include "support/player_records.h"

namespace ruf::test {
namespace {

// The four lines a configuration begins with: the drop file's path, the BBS name and two lines for
// the sysop's name. Tests that need game settings append further lines.
const std::string kConfigHead = "/bbs/node1/DOOR.SYS\r\nTest BBS\r\nSam\r\nSysop\r\n";

TEST(StartUp, LocalSessionShowsTheIntroductionAndReturnsToDos) {
    DoorHarness harness;
    harness.WriteFile("INTRO.RUF", "Welcome to the game\r\n");
    harness.platform.recordSeenLocally = true;
    harness.platform.keys.Press("\r", 1000);
    EXPECT_EQ(harness.Run("LOCAL"), 0);
    const std::string& seen = harness.platform.seenLocally;
    EXPECT_NE(seen.find("Welcome to the game"), std::string::npos);
    EXPECT_NE(seen.find("Running on: Local"), std::string::npos);
    EXPECT_NE(harness.LocalText().find("Returning you to DOS"), std::string::npos);
    EXPECT_EQ(harness.door.session.caller.userName, "SysOp");
    EXPECT_EQ(harness.door.session.time.minutesAllowed, 999);
    // A local session must neither open the caller's line nor send anything to it.
    EXPECT_EQ(harness.platform.line.opens, 0);
    EXPECT_TRUE(harness.platform.line.sent.empty());
    // With no configuration named the allowance is 2, the same value that a bad setting falls back
    // to in the next test.
    EXPECT_EQ(harness.game.settings.gamesPerDay, 2);
}

TEST(StartUp, LocalSessionReadsTheGameSettingsOfANamedConfiguration) {
    // Allowances from 1 to 50 are taken and anything else gives 2. Rounding comes before the range
    // check: "0.6" becomes 1 and is taken, "0.4" becomes 0 and gives 2, "50.4" becomes 50 and is
    // taken, "50.6" becomes 51 and gives 2.
    struct Case {
        std::string value;
        int16_t games;
    } cases[] = {{"0", 2}, {"51", 2},  {"-3", 2},  {"lots", 2}, {"1", 1},     {"50", 50},
                 {"7", 7}, {"2.7", 3}, {"0.4", 2}, {"0.6", 1},  {"50.4", 50}, {"50.6", 2}};
    for (const Case& c : cases) {
        DoorHarness harness;
        harness.WriteFile(
            "RUF.CFG", kConfigHead + "reserved\r\nY\r\nn\r\n" + c.value + "\r\nY\r\nBYE.ANS\r\n");
        harness.platform.keys.Press("\r", 1000);
        EXPECT_EQ(harness.Run("RUF.CFG LOCAL"), 0);
        EXPECT_EQ(harness.game.settings.gamesPerDay, c.games) << c.value;
        // The keyboard timeout ends the first game: the record keeps the day's allowance
        // less that game.
        std::vector<UserRecord> players = PlayerRecords(harness.ReadFile(kPlayerFile));
        // Stops the test before players[0] is read from an empty list.
        ASSERT_EQ(players.size(), 1u) << c.value;
        EXPECT_EQ(players[0].gamesLeft, c.games - 1) << c.value;
        EXPECT_EQ(harness.game.settings.showHallOfFameOnTopScores, "Y");
        EXPECT_EQ(harness.game.settings.closingScreenFile, "BYE.ANS");
    }
}

TEST(StartUp, CommandLineSwitches) {
    // The order of the switches matters: /7 before /FD sets IRQ 7, while /7 after /FD leaves it at
    // 0. The IRQ environment value counts where %IRQ% stands on the line and is ignored otherwise.
    // The slashes of a path in front of RUF.CFG are not taken for switches.
    struct Case {
        std::string line;
        std::string irqEnvironment;
        int16_t irq;
        bool fossil;
    } cases[] = {
        {"RUF.CFG /7 /FD LOCAL", "", 7, true},       {"RUF.CFG /FD /7 LOCAL", "", 0, true},
        {"RUF.CFG /%IRQ% LOCAL", "5", 5, false},     {"RUF.CFG LOCAL", "5", 0, false},
        {"/bbs/fdoors/RUF.CFG LOCAL", "", 0, false},
    };
    for (const Case& c : cases) {
        DoorHarness harness;
        if (!c.irqEnvironment.empty()) harness.platform.environment["IRQ"] = c.irqEnvironment;
        harness.platform.keys.Press("\r", 1000);
        EXPECT_EQ(harness.Run(c.line), 0);
        EXPECT_EQ(harness.door.session.line.irqNumber, c.irq) << c.line;
        EXPECT_EQ(harness.door.session.line.useFossil, c.fossil) << c.line;
        // The session keeps the first word in upper case, so the last row gives
        // "/BBS/FDOORS/RUF.CFG" without LOCAL.
        EXPECT_EQ(harness.door.session.commandLine, UpperCase(c.line.substr(0, c.line.find(' '))));
        EXPECT_EQ(harness.door.session.bbsName, "Local");
    }
}

// Each failure ends with its own exit code and tells the BBS's log what went wrong, since a
// session under /FD has no local screen to show it.
TEST(StartUp, FailuresBeforeTheCallStarts) {
    // `localText` is looked for on the door's own screen and `hostIsTold` in the error output. An
    // old DOS is refused with LOCAL as well as without it. A configuration that cannot be opened
    // is run-time error 53, and one that ends after its first line is error 62; both leave with
    // kExitRunTimeError instead of kExitStartFailed.
    struct Case {
        std::string commandLine;
        std::string config;
        int dosMajor;
        std::string localText;
        int exitCode;
        std::string hostIsTold;
    } cases[] = {
        {"", "", 7, "No Configuration file has been specified!", kExitStartFailed,
         "ruf: no configuration file named"},
        {"RUF.CFG /FD", "/bbs/node1/CHAIN.TXT\r\nBBS\r\nA\r\nB\r\n", 7,
         "Configuration error!  You must specify the path to one of the following:",
         kExitStartFailed, "names no drop file ruf reads: /bbs/node1/CHAIN.TXT"},
        {"RUF.CFG", kConfigHead, 2, "This program requires the use of DOS 3.x and above!!",
         kExitStartFailed, "DOS 3 or later is needed"},
        {"RUF.CFG LOCAL", kConfigHead, 2, "This program requires the use of DOS 3.x and above!!",
         kExitStartFailed, "DOS 3 or later is needed"},
        {"NOWHERE.CFG /FD", "", 7, "File not found  Aborting", kExitRunTimeError,
         "ruf: File not found (error 53 in line 0): NOWHERE.CFG"},
        {"RUF.CFG", "/bbs/node1/DOOR.SYS\r\n", 7, "Input Past End  Aborting", kExitRunTimeError,
         "ruf: Input Past End (error 62 in line 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.localText);
        DoorHarness harness;
        // An empty `config` means that the test writes no file, as the NOWHERE.CFG row needs.
        if (!c.config.empty()) harness.WriteFile("RUF.CFG", c.config);
        harness.platform.dosMajor = c.dosMajor;
        harness.platform.recordSeenLocally = true;
        EXPECT_EQ(harness.Run(c.commandLine), c.exitCode);
        EXPECT_NE(harness.platform.seenLocally.find(c.localText), std::string::npos);
        EXPECT_NE(harness.platform.ErrorOutput().find(c.hostIsTold), std::string::npos)
            << harness.platform.ErrorOutput();
        // None of these failures may reach the caller: they come before anything is sent on the
        // line.
        EXPECT_TRUE(harness.platform.line.sent.empty());
    }
}

TEST(StartUp, OldDosEndsThroughTheExitWithNoDropFileToWrite) {
    DoorHarness harness;
    harness.platform.dosMajor = 2;
    harness.WriteFile("RUF.CFG", kConfigHead);
    // Leaving the program tries to write the drop file back, and none was read, so a second error
    // appears on the screen and in the log. The exit code must still be that of the DOS check.
    EXPECT_EQ(harness.Run("RUF.CFG"), kExitStartFailed) << "the first failure names the end";
    EXPECT_NE(harness.LocalText().find("Error writing System File!!"), std::string::npos);
    EXPECT_NE(harness.platform.ErrorOutput().find("no drop file was read"), std::string::npos);
}

TEST(StartUp, MissingDropFileIsLoggedWithTheReaderNumberAndItsPath) {
    DoorHarness harness;
    harness.WriteFile("RUF.CFG", "%PCBDIR%DOOR.SYS\r\nBBS\r\nA\r\nB\r\n");
    // The value takes the place of %PCBDIR% as it stands, so its closing slash is what separates
    // the directory from DOOR.SYS.
    harness.platform.environment["PCBDIR"] = "/nonexistent/";
    EXPECT_EQ(harness.Run("RUF.CFG"), kExitRunTimeError);
    EXPECT_EQ(harness.door.session.dropFilePath, "/nonexistent/DOOR.SYS");
    EXPECT_NE(harness.ReadFile("GANTRY.ERR").find("ERROR #  53  in Line 30 "), std::string::npos);
    // Compared whole, so a second message in the error output would fail the test.
    EXPECT_EQ(harness.platform.ErrorOutput(),
              "ruf: File not found (error 53 in line 30): /nonexistent/DOOR.SYS\n");
    EXPECT_NE(harness.LocalText().find("/nonexistent/DOOR.SYS"), std::string::npos);
}

// DoorStart alone, on the configuration and drop file the test put in place.
int StartDoor(DoorHarness& harness) {
    harness.platform.commandLine = "RUF.CFG";
    // RunProgram gives back the exit code, so a start that fails shows up as a value other than
    // the 0 the callers expect.
    return RunProgram(harness.door,
                      [&harness] { DoorStart(harness.door.session, harness.door.configFile); });
}

TEST(StartUp, ConfigurationFromAWindowsEditorWithADosPath) {
    // A byte-order mark before line 1, and "\" between the directories of its path.
    DoorHarness harness;
    std::filesystem::create_directories("node1");
    harness.WriteFile("node1/DOOR.SYS", TestData("dropfiles/DOOR.SYS"));
    // Were the three mark bytes kept, they would become part of the path and the drop file would
    // not be found. The path read must come out as "node1/DOOR.SYS".
    harness.WriteFile("RUF.CFG", "\xEF\xBB\xBFnode1\\DOOR.SYS\r\nTest BBS\r\nSam\r\nSysop\r\n");
    EXPECT_EQ(StartDoor(harness), 0);
    EXPECT_EQ(harness.door.session.dropFilePath, "node1/DOOR.SYS");
    EXPECT_EQ(harness.door.session.dropFileKind, DropFileKind::kDoorSys);
    EXPECT_EQ(harness.door.session.caller.userName, "JANE Q CALLER");
    EXPECT_FALSE(harness.HasFile("GANTRY.ERR")) << harness.ReadFile("GANTRY.ERR");
}

TEST(StartUp, TheCallersNameIsHeldPrintableAndGoesBackToTheBbsAsItWas) {
    DoorHarness harness;
    // Two escape characters and a bell are hidden in the name. Each becomes one "?" in the
    // session, and the printable text around them stays.
    const std::string doorSys = DoorSysFor("Evil \x1b[2J \x1b]0;OWNED \a");
    harness.WriteFile("DOOR.SYS", doorSys);
    harness.WriteFile("RUF.CFG", "DOOR.SYS\r\nTest BBS\r\nSam\r\nSysop\r\n");
    EXPECT_EQ(StartDoor(harness), 0);
    EXPECT_EQ(harness.door.session.caller.userName, "Evil ?[2J ?]0;OWNED ?");
    EXPECT_EQ(harness.door.session.caller.userFirstName, "Evil");
    // With the time left equal to the time allowed, the time goes back as it came and the two
    // files can be compared byte for byte.
    harness.door.session.time.minutesLeft = harness.door.session.time.minutesAllowed;
    WriteDoorSys(harness.door.session);
    // The file must hold the raw control bytes again, so the name written cannot be the cleaned
    // one in caller.userName.
    EXPECT_EQ(harness.ReadFile("DOOR.SYS"), doorSys);
}

// The caller's socket named by DOOR32.SYS or by the command line: the line opened on it with
// telnet as the host and the options say, even where the drop file alone says local.
TEST(StartUp, SocketFromTheDropFileOrTheCommandLine) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    const std::string fd = std::to_string(pair[0]);
    auto door32 = [&](const std::string& handle, const std::string& host) {
        return "2\r\n" + handle + "\r\n38400\r\n" + host +
               "\r\n7\r\nJane Q Caller\r\nJaneQ\r\n110\r\n45\r\n1\r\n3\r\n";
    };
    std::string doorSysLocal = TestData("dropfiles/DOOR.SYS");
    // Puts LOCAL in place of the first line, which names the port.
    doorSysLocal.replace(0, doorSysLocal.find("\r\n"), "LOCAL");
    // A socket is taken as telnet unless the host is Synchronet or an option says otherwise: kOn
    // brings telnet back for Synchronet, and kOff makes a WWIV socket raw. `socketFd` wins over
    // the handle in the drop file, and the file is recognised in capitals or small letters.
    struct Case {
        const char* why;
        std::string dropFile;
        std::string contents;
        CallerConnection given;
        int socket;
        bool telnet;
    } cases[] = {
        {"a telnet host's socket", "DOOR32.SYS", door32(fd, "WWIV 5.7"), {}, pair[0], true},
        {"Synchronet's decoded socket",
         "door32.sys",
         door32(fd, "Synchronet BBS 3.19b"),
         {},
         pair[0],
         false},
        {"--telnet over Synchronet",
         "door32.sys",
         door32(fd, "Synchronet BBS 3.19b"),
         {.telnet = TelnetChoice::kOn},
         pair[0],
         true},
        {"--socket and --raw over the drop file's",
         "DOOR32.SYS",
         door32("0", "WWIV"),
         {.socketFd = pair[1], .telnet = TelnetChoice::kOff},
         pair[1],
         false},
        {"--socket with a DOOR.SYS that says local",
         "DOOR.SYS",
         doorSysLocal,
         {.socketFd = pair[1]},
         pair[1],
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DoorHarness harness;
        harness.WriteFile("RUF.CFG", c.dropFile + "\r\nTest BBS\r\nSam\r\nSysop\r\n" +
                                         "reserved\r\nY\r\nn\r\n2\r\nY\r\nBYE.ANS\r\n");
        harness.WriteFile(c.dropFile, c.contents);
        harness.platform.connection = c.given;
        // The loss of carrier is what ends the call, and the exit code is still 0.
        harness.platform.line.DropCarrierAt(3000);
        EXPECT_EQ(harness.Run("RUF.CFG"), 0) << harness.platform.ErrorOutput();
        EXPECT_FALSE(harness.door.session.line.localMode);
        EXPECT_EQ(harness.platform.line.lastSocket, c.socket);
        EXPECT_EQ(harness.platform.line.lastTelnet, c.telnet);
        EXPECT_NE(harness.platform.line.sent.find("\x1b[6n"), std::string::npos) << "probed";
        if (c.dropFile != "DOOR.SYS") {
            EXPECT_EQ(harness.ReadFile(c.dropFile), c.contents) << "DOOR32.SYS is not written back";
        }
    }
    // The rows share these descriptor numbers, so they stay open until the last row has run.
    close(pair[0]);
    close(pair[1]);
}

// The ANSI probe ends the moment a whole cursor report is in; a terminal that is slower still
// has the PC clock's two seconds, a silent one is asked twice. The bytes before and with the
// answer go; a key typed after the probe ended is the caller's.
class AnsiProbe : public DoorFixture {};

TEST_F(AnsiProbe, EndsWithTheReportAndGivesASilentTerminalItsTwoSeconds) {
    const std::string probe = "\x1b[6n";
    // A tick is about 54.93 ms, so 36 of them take 1977.3 ms, and 1978 is the first whole
    // millisecond after that.
    const int64_t twoSeconds = 1978;  // 36 ticks of the PC clock
    struct Typed {
        std::string bytes;
        int64_t atMs;  // after the probe's start
    };
    // A silent terminal is asked twice and costs 2 * 1978 = 3956 ms. A report that breaks off
    // after "[" is enough to call the terminal ANSI, but it waits out the first 1978 ms because no
    // whole report ends it sooner. In the row with keys around the answer, "ab" and the "c" that
    // arrives with the report are dropped at 5 ms, and the "d" of 50 ms is kept.
    struct Case {
        const char* why;
        std::vector<Typed> typed;
        bool ansi;
        int64_t endsAtMs;
        std::string kept;  // what the door reads after the probe
    } cases[] = {
        {"answers at once", {{"\x1b[25;80R", 1}}, true, 1, ""},
        {"answers after 1.5 s", {{"\x1b[25;80R", 1500}}, true, 1500, ""},
        {"never answers", {}, false, 2 * twoSeconds, ""},
        {"an answer split over reads", {{"\x1b", 10}, {"[25;", 20}, {"80R", 30}}, true, 30, ""},
        {"a '[' but no whole report", {{"\x1b[25", 10}}, true, twoSeconds, ""},
        {"keys before and after the answer",
         {{"ab", 1}, {"c\x1b[1;1R", 5}, {"d", 50}},
         true,
         5,
         "d"},
        {"keys and no answer", {{"x", 100}, {"y", 2500}}, false, 2 * twoSeconds, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StartRemoteCall(harness);
        // The character set is given beforehand, so that the ANSI question is the one thing the
        // probe is expected to send.
        platform().connection.charset = ruf::CallerCharset::kCp437;
        // The session is shared by the rows, so the finding of the row before has to be cleared.
        session.display.ansiDetected = false;
        sent().clear();
        // The clock is read after the call has started, and the typing times count from this
        // moment.
        const int64_t startMs = platform().NowMs();
        for (const Typed& t : c.typed) platform().line.Type(t.bytes, startMs + t.atMs);
        ProbeTerminal(session);
        EXPECT_EQ(session.display.ansiDetected, c.ansi);
        EXPECT_EQ(platform().NowMs() - startMs, c.endsAtMs);
        EXPECT_EQ(sent(), c.ansi ? probe : probe + probe);
        // Moves the clock past the latest typing time, so that a key due after the probe is
        // waiting when the port is read.
        platform().Wait(startMs + 10000, false);
        std::string read;
        while (PortInputReady(session.line.port))
            read += static_cast<char>(PortReadByte(session.line.port));
        EXPECT_EQ(read, c.kept);
    }
}

}  // namespace
}  // namespace ruf::test
