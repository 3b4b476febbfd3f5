// The caller drops the line, or the BBS signals the door, at every kind of place in a
// session, on a pty, a serial line or a socket: the door writes the drop file back, leaves
// its data files whole, gives the tty back and exits 0.
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <ostream>
#include <string>

#include "support/call_places.h"
#include "support/caller_bot.h"
#include "support/door_run.h"

namespace ruf::test {
namespace {

constexpr int kReachMs = 30000;  // getting to the place, pauses and all
constexpr int kExitMs = 5000;    // "within a second", with room for a loaded machine

struct HangupCase {
    const char* name;
    Place place;
    Drop drop;
    driver::LineKind line = driver::LineKind::kStdio;
    driver::SysopSide sysop = driver::SysopSide::kNone;  // serial only: the sysop's terminal
    // A socket instead of the pty: handed over with telnet (--socket), or connected back to.
    std::optional<driver::SocketKind> socket = std::nullopt;
};

void PrintTo(const HangupCase& test, std::ostream* out) {
    *out << test.name;
}

driver::DoorCaller& StartOnPty(DoorRun& run, const HangupCase& test) {
    driver::CallerOptions options;
    options.line = test.line;
    options.sysop = test.sysop;
    options.args = {"RUF.CFG"};
    if (test.line == driver::LineKind::kStdio) options.args.push_back("/FD");
    options.controllingTty = test.drop != Drop::kCloseLineNoSignal;
    options.answerProbe = test.place != Place::kProbeWait;
    return run.Start(options);
}

driver::DoorCaller& StartOnSocket(DoorRun& run, const HangupCase& test) {
    driver::SocketCallerOptions options;
    options.kind = *test.socket;
    options.telnet = options.kind == driver::SocketKind::kHanded;
    const std::string address(driver::SocketCallerOptions::kAddress);
    switch (options.kind) {
        case driver::SocketKind::kHanded:
            options.args = {"RUF.CFG", "--socket", std::to_string(options.doorFd)};
            break;
        case driver::SocketKind::kTcp:
            options.args = {"RUF.CFG", "--connect", address};
            break;
        case driver::SocketKind::kUnix:
            options.args = {"RUF.CFG", "--unix", address};
            break;
    }
    options.answerProbe = test.place != Place::kProbeWait;
    return run.StartOnSocket(options);
}

class HangupTest : public ::testing::TestWithParam<HangupCase> {};

TEST_P(HangupTest, EndsCleanlyWithTheDropFileWrittenBack) {
    const HangupCase& test = GetParam();
    DoorRun run;
    run.PrepareDoorSys("COM1:");
    run.directory.Write("INSTR1.RUF", LongScreen());
    ino_t before = FileIdentity(run.directory.PathOf("DOOR.SYS"));

    driver::DoorCaller& caller = test.socket ? StartOnSocket(run, test) : StartOnPty(run, test);
    CallerBot bot(caller);
    ASSERT_TRUE(Reach(test.place, caller, bot, kReachMs)) << ScreenDump(caller);
    DropCall(test.drop, caller);
    ExpectCleanExit(caller, kExitMs);

    EXPECT_NE(FileIdentity(run.directory.PathOf("DOOR.SYS")), before)
        << "DOOR.SYS was not written back";
    ExpectMinutesWritten(run.directory.Read("DOOR.SYS"), 60, run.startMinute);
    ExpectDataFilesWhole(run.directory);
    if (auto* pty = dynamic_cast<driver::PtyCaller*>(&caller)) {
        // A line still up (signalled, not dropped) must be back in the mode the BBS left it in.
        if (test.line == driver::LineKind::kStdio &&
            (test.drop == Drop::kSigHup || test.drop == Drop::kSigTerm))
            ExpectLineRestored(*pty);
        if (test.sysop == driver::SysopSide::kPty) ExpectSysopRestored(*pty);
    }
    if (test.place == Place::kHighScores) {
        EXPECT_TRUE(run.directory.Has("USER.RUF"));
    }
}

const HangupCase kCases[] = {
    {"ProbeWaitClosed", Place::kProbeWait, Drop::kCloseLine},
    {"ProbeWaitSigTerm", Place::kProbeWait, Drop::kSigTerm},
    {"IntroductionClosed", Place::kIntroduction, Drop::kCloseLine},
    {"IntroductionClosedNoSignal", Place::kIntroduction, Drop::kCloseLineNoSignal},
    {"IntroductionSigHup", Place::kIntroduction, Drop::kSigHup},
    {"CommandPromptClosed", Place::kCommandPrompt, Drop::kCloseLine},
    {"CommandPromptClosedNoSignal", Place::kCommandPrompt, Drop::kCloseLineNoSignal},
    {"CommandPromptSigHup", Place::kCommandPrompt, Drop::kSigHup},
    {"CommandPromptSigTerm", Place::kCommandPrompt, Drop::kSigTerm},
    {"ComputerTurnClosed", Place::kComputerTurn, Drop::kCloseLine},
    {"ComputerTurnSigHup", Place::kComputerTurn, Drop::kSigHup},
    {"ComputerTurnSigTerm", Place::kComputerTurn, Drop::kSigTerm},
    {"FileDisplayClosed", Place::kFileDisplay, Drop::kCloseLine},
    {"FileDisplayClosedNoSignal", Place::kFileDisplay, Drop::kCloseLineNoSignal},
    {"FileDisplaySigHup", Place::kFileDisplay, Drop::kSigHup},
    {"FileDisplaySigTerm", Place::kFileDisplay, Drop::kSigTerm},
    {"HighScoresClosed", Place::kHighScores, Drop::kCloseLine},
    {"HighScoresSigTerm", Place::kHighScores, Drop::kSigTerm},
    {"SerialCommandPromptClosed", Place::kCommandPrompt, Drop::kCloseLine,
     driver::LineKind::kSerial},
    {"SerialFileDisplayClosed", Place::kFileDisplay, Drop::kCloseLine, driver::LineKind::kSerial},
    {"SerialComputerTurnSigHup", Place::kComputerTurn, Drop::kSigHup, driver::LineKind::kSerial},
    {"SerialWithSysopCommandPromptSigTerm", Place::kCommandPrompt, Drop::kSigTerm,
     driver::LineKind::kSerial, driver::SysopSide::kPty},
    {"SerialWithSysopFileDisplayClosed", Place::kFileDisplay, Drop::kCloseLine,
     driver::LineKind::kSerial, driver::SysopSide::kPty},
    {"SocketProbeWaitClosed",
     Place::kProbeWait,
     Drop::kCloseLine,
     {},
     {},
     driver::SocketKind::kHanded},
    {"SocketIntroductionClosed",
     Place::kIntroduction,
     Drop::kCloseLine,
     {},
     {},
     driver::SocketKind::kHanded},
    {"SocketCommandPromptClosed",
     Place::kCommandPrompt,
     Drop::kCloseLine,
     {},
     {},
     driver::SocketKind::kHanded},
    {"SocketFileDisplayClosed",
     Place::kFileDisplay,
     Drop::kCloseLine,
     {},
     {},
     driver::SocketKind::kHanded},
    {"SocketComputerTurnSigTerm",
     Place::kComputerTurn,
     Drop::kSigTerm,
     {},
     {},
     driver::SocketKind::kHanded},
    {"TcpIntroductionClosed",
     Place::kIntroduction,
     Drop::kCloseLine,
     {},
     {},
     driver::SocketKind::kTcp},
    {"TcpCommandPromptClosed",
     Place::kCommandPrompt,
     Drop::kCloseLine,
     {},
     {},
     driver::SocketKind::kTcp},
    {"TcpFileDisplayClosed",
     Place::kFileDisplay,
     Drop::kCloseLine,
     {},
     {},
     driver::SocketKind::kTcp},
    {"UnixIntroductionClosed",
     Place::kIntroduction,
     Drop::kCloseLine,
     {},
     {},
     driver::SocketKind::kUnix},
    {"UnixCommandPromptClosed",
     Place::kCommandPrompt,
     Drop::kCloseLine,
     {},
     {},
     driver::SocketKind::kUnix},
    {"UnixFileDisplayClosed",
     Place::kFileDisplay,
     Drop::kCloseLine,
     {},
     {},
     driver::SocketKind::kUnix},
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, HangupTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The sysop's remote terminal stops reading (its network went away): the caller's game goes
// on, and the BBS's SIGHUP still ends the call and gives the sysop's tty its settings back.
TEST(EndToEndHangup, StalledSysopTerminalHoldsNeitherTheGameNorTheWayOut) {
    DoorRun run;
    run.PrepareDoorSys("COM1:");
    // Instruction pages that change every cell of the screen, and name no prompt.
    for (const char* page : {"INSTR1.RUF", "INSTR2.RUF"}) {
        std::string screen = "\x1b[2J";
        for (int row = 1; row <= 22; ++row)
            screen += "\x1b[1;3" + std::to_string(row % 8) + ";4" + std::to_string(row % 7) + "m" +
                      std::string(79, page[5]) + "\r\n";
        run.directory.Write(page, screen);
    }
    driver::PtyCaller& caller = run.StartOnSerial(driver::SysopSide::kPty);
    CallerBot bot(caller);
    ASSERT_TRUE(bot.AdvanceTo(Prompt::kCommand, kReachMs)) << ScreenDump(caller);
    caller.SetSysopReading(false);
    // Far more whole-screen changes than the sysop's pty can hold.
    for (int round = 0; round < 40; ++round) {
        caller.Send("?");
        Prompt prompt = bot.NextPrompt(kReachMs);
        while (prompt == Prompt::kPressEnter) {
            caller.Send("\r");
            prompt = bot.NextPrompt(kReachMs);
        }
        ASSERT_EQ(prompt, Prompt::kCommand) << "round " << round << "\n" << ScreenDump(caller);
    }
    caller.Signal(SIGHUP);
    ExpectCleanExit(caller, kExitMs);
    ExpectSysopRestored(caller);
    ExpectMinutesWritten(run.directory.Read("DOOR.SYS"), 60, run.startMinute);
}

}  // namespace
}  // namespace ruf::test
