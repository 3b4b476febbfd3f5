// Whole sessions of the real door binary on a pty: the BBS's connection on standard input
// and output (/FD), and a serial line with the sysop's terminal beside it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "game/record_formats.h"
#include "platform/files.h"
#include "support/board_reader.h"
#include "support/caller_bot.h"
#include "support/door_run.h"

namespace ruf::test {
namespace {

using namespace std::chrono_literals;

constexpr int kStartMs = 20000;   // generous: the sanitizer build on a loaded machine
constexpr int kPromptMs = 30000;  // the longest designed pause is five seconds
constexpr int kExitMs = 10000;

// What a finished session leaves: the caller's record, the top ten and both bulletins.
void ExpectSessionRecorded(const DoorRun& run) {
    const DoorDirectory& directory = run.directory;
    ExpectDataFilesWhole(directory);
    std::string users = directory.Read("USER.RUF");
    ASSERT_EQ(users.size(), size_t{UserRecord::kLength});
    UserRecord record = DecodeUserRecord(users);
    EXPECT_EQ(Trim(record.name), "JANE Q CALLER");
    EXPECT_EQ(record.gamesLeft, 0) << "the one game of the day is charged";
    EXPECT_GE(record.bestPoints, record.points);

    std::string topTen = directory.Read("RUF.BUL");
    std::string plain = directory.Read("RUF.BLT");
    std::string ansi = directory.Read("RUFG.BLT");
    EXPECT_EQ(SplitLines(topTen).front(), "RUF.BLT");
    EXPECT_NE(plain.find("RUF Top Ten Scores"), std::string::npos);
    EXPECT_NE(ansi.find("\x1b["), std::string::npos);
    bool listed = record.points > 0;
    EXPECT_EQ(topTen.find("Jane Q Caller") != std::string::npos, listed) << topTen;
    EXPECT_EQ(plain.find("Jane Q Caller") != std::string::npos, listed) << plain;
    EXPECT_EQ(ansi.find("Jane Q Caller") != std::string::npos, listed);
}

TEST(EndToEndSession, BbsConnectionOnStandardIoPlaysAWholeSession) {
    DoorRun run;
    run.PrepareDoorSys("COM1:");
    driver::PtyCaller& caller = run.StartOnStdio();
    ASSERT_TRUE(caller.WaitForText("Running on", kStartMs)) << ScreenDump(caller);
    EXPECT_GE(caller.ProbesSeen(), 1);
    // The board's name is a write of its own after "Running on": it may come a read later.
    EXPECT_TRUE(caller.WaitForText("The Test Board", kPromptMs)) << ScreenDump(caller);

    CallerBot bot(caller);
    ASSERT_TRUE(bot.PlayToEnd(25s, kPromptMs)) << "stuck after " << bot.CommandsGiven()
                                               << " commands at " << PromptName(bot.Last()) << "\n"
                                               << ScreenDump(caller);
    EXPECT_GT(bot.CommandsGiven(), 0);
    ExpectCleanExit(caller, kExitMs);
    ExpectLineRestored(caller);
    ExpectSessionRecorded(run);

    ExpectDoorSysWrittenBack(run.directory.Read("DOOR.SYS"), "COM1:", run.startMinute);
}

TEST(EndToEndSession, SerialLineWithSysopKeysWritesTheirChangesBack) {
    DoorRun run;
    run.PrepareDoorSys("COM1:");
    driver::PtyCaller& caller = run.StartOnSerial(driver::SysopSide::kPty);
    ASSERT_TRUE(caller.WaitForText("Running on", kStartMs)) << ScreenDump(caller);

    // The sysop gives five minutes (up arrow) and one security level (right arrow).
    size_t sysopBefore = caller.SysopReceived().size();
    caller.SendSysop("\x1b[A");
    caller.SendSysop("\x1b[C");
    ASSERT_TRUE(
        caller.WaitFor([&] { return caller.SysopReceived().size() > sysopBefore; }, kPromptMs));

    CallerBot bot(caller);
    ASSERT_TRUE(bot.PlayToEnd(5s, kPromptMs)) << "stuck at " << PromptName(bot.Last()) << "\n"
                                              << ScreenDump(caller);
    ExpectCleanExit(caller, kExitMs);
    ExpectSysopRestored(caller);
    ExpectSessionRecorded(run);

    std::string doorSys = run.directory.Read("DOOR.SYS");
    ExpectMinutesWritten(doorSys, 65, run.startMinute);
    EXPECT_EQ(SplitLines(doorSys)[14], "111");
    // The caller's line saw no sysop-only output: the status rows never reach it.
    EXPECT_EQ(caller.Received().find("\x1b[?1049h"), std::string::npos);
}

// The caller comes back the same day with the day's one game used: sent back with thanks,
// the record as it was, the drop file written back.
TEST(EndToEndSession, SecondCallOfTheDayWithNoGamesLeftIsSentBack) {
    DoorRun run;
    run.PrepareDoorSys("COM1:");
    {
        driver::PtyCaller& first = run.StartOnStdio();
        CallerBot bot(first);
        ASSERT_TRUE(bot.PlayToEnd(0s, kPromptMs)) << ScreenDump(first);
        ExpectCleanExit(first, kExitMs);
    }
    std::string users = run.directory.Read("USER.RUF");
    ino_t before = FileIdentity(run.directory.PathOf("DOOR.SYS"));

    driver::PtyCaller& again = run.StartOnStdio();
    CallerBot bot(again);
    ASSERT_EQ(bot.Step(kPromptMs), Prompt::kPressEnter) << "the introduction";
    ASSERT_TRUE(again.WaitForText("YOU CAN PLAY AGAIN TOMORROW..", kPromptMs)) << ScreenDump(again);
    ExpectCleanExit(again, kExitMs);
    EXPECT_NE(again.Received().find("Thank you for using"), std::string::npos);
    EXPECT_EQ(again.Received().find("Enter Command"), std::string::npos);
    EXPECT_EQ(run.directory.Read("USER.RUF"), users);
    EXPECT_NE(FileIdentity(run.directory.PathOf("DOOR.SYS")), before);
    ExpectLineRestored(again);
}

// F8 on the sysop's terminal sends the caller back to the BBS from the middle of a game.
TEST(EndToEndSession, SysopsF8EndsTheCallWithThanks) {
    DoorRun run;
    run.PrepareDoorSys("COM1:");
    driver::PtyCaller& caller = run.StartOnSerial(driver::SysopSide::kPty);
    CallerBot bot(caller);
    ASSERT_TRUE(bot.AdvanceTo(Prompt::kCommand, kPromptMs)) << ScreenDump(caller);
    caller.SendSysop("\x1b[19~");
    ExpectCleanExit(caller, kExitMs);
    EXPECT_NE(caller.Received().find("Thank you for using"), std::string::npos);
    ExpectSysopRestored(caller);
    ExpectMinutesWritten(run.directory.Read("DOOR.SYS"), 60, run.startMinute);
    ExpectDataFilesWhole(run.directory);
}

// A BBS on Linux hands even a local logon's door its connection on standard input and
// output, so a drop file naming no port or LOCAL still plays there.
TEST(EndToEndSession, DropFileWithoutAPortStillPlaysOverTheBbsConnection) {
    for (const char* port : {"COM0:", "LOCAL"}) {
        SCOPED_TRACE(port);
        DoorRun run;
        run.PrepareDoorSys(port);
        driver::PtyCaller& caller = run.StartOnStdio();
        CallerBot bot(caller);
        ASSERT_TRUE(bot.PlayToEnd(0s, kPromptMs)) << ScreenDump(caller);
        EXPECT_EQ(bot.CommandsGiven(), 1);
        ExpectCleanExit(caller, kExitMs);
        ExpectLineRestored(caller);
        EXPECT_TRUE(run.directory.Has("USER.RUF"));
    }
}

// The cards a caller sees at the first command prompt of a call dealt with that RUF_SEED.
std::string FirstBoard(const std::string& seed) {
    DoorRun run;
    run.PrepareDoorSys("COM1:");
    run.environment = {{"RUF_SEED", seed}};
    driver::PtyCaller& caller = run.StartOnStdio();
    CallerBot bot(caller);
    EXPECT_TRUE(bot.AdvanceTo(Prompt::kCommand, kPromptMs)) << ScreenDump(caller);
    const BoardView board = ReadBoard(caller.Screen());
    EXPECT_GE(board.hand.size(), 7u) << ScreenDump(caller);
    EXPECT_TRUE(board.top.has_value()) << ScreenDump(caller);
    std::string cards;
    for (const SeenCard& card : board.hand)
        cards += std::to_string(card.value) + "/" + std::to_string(card.colour) + " ";
    if (board.top)
        cards += "on " + std::to_string(board.top->value) + "/" + std::to_string(board.top->colour);
    caller.HangUp();
    ExpectCleanExit(caller, kExitMs);
    return cards;
}

// A sysop reproducing a caller's report deals the same game again with RUF_SEED.
TEST(EndToEndSession, TheSameSeedDealsTheSameFirstHand) {
    const std::string first = FirstBoard("1995");
    EXPECT_EQ(FirstBoard("1995"), first);
    EXPECT_NE(FirstBoard("2024"), first) << "the seed makes no difference";
}

}  // namespace
}  // namespace ruf::test
