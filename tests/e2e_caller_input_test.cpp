// Callers the door cannot trust: a terminal that never answers the ANSI probe, and one that
// sends garbage, control characters, bytes above 127 and bursts faster than anyone types.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "platform/files.h"
#include "support/caller_bot.h"
#include "support/door_run.h"
#include "support/harness.h"

namespace ruf::test {
namespace {

using namespace std::chrono_literals;

constexpr int kPromptMs = 30000;
constexpr int kExitMs = 10000;

TEST(EndToEndCaller, SilentTerminalIsRefusedAfterTwoProbesAndThanked) {
    DoorRun run;
    run.PrepareDoorSys("COM1:");
    ino_t before = FileIdentity(run.directory.PathOf("DOOR.SYS"));
    driver::PtyCaller& caller = run.StartOnStdio(true, /*answerProbe=*/false);
    ExpectCleanExit(caller, kPromptMs);
    EXPECT_EQ(caller.ProbesSeen(), 2);
    const std::string& sent = caller.Received();
    EXPECT_NE(sent.find("Sorry, this game requires ANSI capability..."), std::string::npos);
    EXPECT_NE(sent.find("Thank you for using"), std::string::npos);
    EXPECT_EQ(sent.find("Press (ENTER)"), std::string::npos) << "no introduction";
    EXPECT_FALSE(run.directory.Has("USER.RUF"));
    EXPECT_NE(FileIdentity(run.directory.PathOf("DOOR.SYS")), before);
    ExpectLineRestored(caller);
}

// Every byte but Enter, the command keys and the slot keys, in a shuffled burst.
std::string Garbage(size_t length, unsigned seed) {
    std::string keep;
    for (int byte = 0; byte < 256; ++byte) {
        char c = static_cast<char>(byte);
        if (c == '\r' ||
            std::string("YyN=+$?!*0123456789ABCDEFGHIJKLMNOPQRSTabcdefghijklmnopqrst").find(c) !=
                std::string::npos)
            continue;
        keep += c;
    }
    std::mt19937 random(seed);
    std::string text;
    for (size_t i = 0; i < length; ++i) text += keep[random() % keep.size()];
    return text;
}

TEST(EndToEndCaller, GarbageAndBurstsAreDroppedAndThePromptsGoOn) {
    DoorRun run;
    run.PrepareDoorSys("COM1:");
    driver::PtyCaller& caller = run.StartOnStdio();
    CallerBot bot(caller);
    ASSERT_TRUE(bot.AdvanceTo(Prompt::kPressEnter, kPromptMs)) << ScreenDump(caller);

    // At the introduction's prompt: 8 KB in one burst, then Enter; the door goes on.
    caller.Send(Garbage(8192, 1));
    caller.Send("\r");
    ASSERT_TRUE(bot.AdvanceTo(Prompt::kCommand, kPromptMs)) << ScreenDump(caller);

    // At the command prompt: bursts of junk are no command; the board stays as it was.
    std::string boardBefore = ScreenText(caller.Screen());
    for (unsigned burst = 2; burst < 6; ++burst) {
        caller.Send(Garbage(2048, burst));
        ASSERT_EQ(bot.NextPrompt(kPromptMs), Prompt::kCommand) << ScreenDump(caller);
    }
    caller.WaitForQuiet(300, kPromptMs);
    bot.ResumeAtLastPrompt();
    for (int row = 1; row <= 20; ++row) {
        EXPECT_EQ(caller.ScreenRow(row), SplitLines(boardBefore)[row - 1]) << "row " << row;
    }

    // Keys after the junk still play: a draw, then the normal end.
    ASSERT_TRUE(bot.PlayToEnd(0s, kPromptMs)) << ScreenDump(caller);
    ExpectCleanExit(caller, kExitMs);
    ExpectLineRestored(caller);
    ExpectDataFilesWhole(run.directory);
    EXPECT_TRUE(run.directory.Has("USER.RUF"));
}

}  // namespace
}  // namespace ruf::test
