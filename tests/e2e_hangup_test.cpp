// The caller drops the line, or the BBS signals the door, at every kind of place in a
// session: the door writes the drop file back, leaves its data files whole, gives the tty
// back and exits 0.
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>

#include "support/caller_bot.h"
#include "support/door_run.h"

namespace ruf::test {
namespace {

constexpr int kReachMs = 30000;  // getting to the place, pauses and all
constexpr int kExitMs = 5000;    // "within a second", with room for a loaded machine

enum class Place {
    kProbeWait,      // the two seconds the door waits for the terminal's answer
    kIntroduction,   // the press-Enter prompt under the introduction
    kCommandPrompt,  // the game waits for a command
    kComputerTurn,   // the computer's held messages
    kFileDisplay,    // a long screen file going out to a caller who reads slowly
    kHighScores,     // the five-second wait while the scores are updated
};

enum class Drop {
    kCloseLine,          // the caller's side closes; the line is the controlling tty
    kCloseLineNoSignal,  // the same without a controlling tty: no SIGHUP comes
    kSigHup,
    kSigTerm,
};

struct HangupCase {
    const char* name;
    Place place;
    Drop drop;
    driver::LineKind line = driver::LineKind::kStdio;
};

void PrintTo(const HangupCase& test, std::ostream* out) {
    *out << test.name;
}

// A screen file far larger than any pty buffer, so the door is stuck sending it.
std::string LongScreen() {
    std::string text = "\x1b[2J";
    for (int line = 0; line < 6000; ++line)
        text += "\x1b[1;3" + std::to_string(line % 8) + "m" + std::string(60, 'x') + "\r\n";
    return text;
}

// Plays to the place; false when it was not reached.
bool Reach(Place place, driver::PtyCaller& caller, CallerBot& bot) {
    switch (place) {
        case Place::kProbeWait:
            return caller.WaitFor([&] { return caller.ProbesSeen() > 0; }, kReachMs);
        case Place::kIntroduction:
            return bot.AdvanceTo(Prompt::kPressEnter, kReachMs);
        case Place::kCommandPrompt:
            return bot.AdvanceTo(Prompt::kCommand, kReachMs);
        case Place::kComputerTurn: {
            // Draw and keep the card: the move goes to the computer.
            if (!bot.AdvanceTo(Prompt::kCommand, kReachMs)) return false;
            caller.Send("=");
            if (!bot.AdvanceTo(Prompt::kPlayDrawn, kReachMs)) return false;
            size_t from = caller.Received().size();
            caller.Send("N");
            return caller.WaitForBytes("Computer", kReachMs, from);
        }
        case Place::kFileDisplay: {
            if (!bot.AdvanceTo(Prompt::kCommand, kReachMs)) return false;
            size_t from = caller.Received().size();
            caller.Send("?");
            if (!caller.WaitFor([&] { return caller.Received().size() > from + 2000; }, kReachMs))
                return false;
            // Stop reading: the door's writes fill the pty and block.
            usleep(300 * 1000);
            return true;
        }
        case Place::kHighScores:
            if (!bot.AdvanceTo(Prompt::kCommand, kReachMs)) return false;
            caller.Send("+");
            return caller.WaitForText("UPDATING HIGH SCORES", kReachMs);
    }
    return false;
}

class HangupTest : public ::testing::TestWithParam<HangupCase> {};

TEST_P(HangupTest, EndsCleanlyWithTheDropFileWrittenBack) {
    const HangupCase& test = GetParam();
    DoorRun run;
    run.PrepareDoorSys("COM1:");
    run.directory.Write("INSTR1.RUF", LongScreen());
    ino_t before = FileIdentity(run.directory.PathOf("DOOR.SYS"));

    driver::CallerOptions options;
    options.line = test.line;
    options.args = {"RUF.CFG"};
    if (test.line == driver::LineKind::kStdio) options.args.push_back("/FD");
    options.controllingTty = test.drop != Drop::kCloseLineNoSignal;
    options.answerProbe = test.place != Place::kProbeWait;
    driver::PtyCaller& caller = run.Start(options);
    CallerBot bot(caller);
    ASSERT_TRUE(Reach(test.place, caller, bot)) << ScreenDump(caller);

    switch (test.drop) {
        case Drop::kCloseLine:
        case Drop::kCloseLineNoSignal:
            caller.HangUp();
            break;
        case Drop::kSigHup:
            caller.Signal(SIGHUP);
            break;
        case Drop::kSigTerm:
            caller.Signal(SIGTERM);
            break;
    }
    ExpectCleanExit(caller, kExitMs);

    EXPECT_NE(FileIdentity(run.directory.PathOf("DOOR.SYS")), before)
        << "DOOR.SYS was not written back";
    ExpectMinutesWritten(run.directory.Read("DOOR.SYS"), 60, run.startMinute);
    ExpectDataFilesWhole(run.directory);
    // A line still up (signalled, not dropped) must be back in the mode the BBS left it in.
    if (test.line == driver::LineKind::kStdio &&
        (test.drop == Drop::kSigHup || test.drop == Drop::kSigTerm))
        ExpectLineRestored(caller);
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
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, HangupTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ruf::test
