// What the real door keeps of a caller and a month when things go wrong: a call that ends
// before its normal end, a month stamp ahead of the machine's clock, a damaged top-ten file,
// and the sysop's bulletin path across the month's close.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "game/record_formats.h"
#include "platform/files.h"
#include "support/call_places.h"
#include "support/caller_bot.h"
#include "support/door_run.h"
#include "support/player_records.h"

namespace ruf::test {
namespace {

using namespace std::chrono_literals;

constexpr int kPromptMs = 30000;  // the longest designed pause is five seconds
constexpr int kExitMs = 10000;
constexpr char kCaller[] = "JANE Q CALLER";
constexpr char kCallerCased[] = "Jane Q Caller";

LocalTime Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {.year = local.tm_year + 1900, .month = local.tm_mon + 1, .day = local.tm_mday};
}

// The month stamp `months` months from this one (negative: before it).
std::string StampMonthsOn(int months) {
    LocalTime today = Today();
    int index = today.year * 12 + today.month - 1 + months;
    return EncodeStampValue(index % 12 + 1) + EncodeStampValue(index / 12 % 100);
}

UserRecord CallerRecord(const std::vector<UserRecord>& players) {
    for (const UserRecord& player : players)
        if (TrimRight(player.name) == kCaller) return player;
    ADD_FAILURE() << "the caller has no record";
    return {};
}

// DOOR.SYS is written anew with the minutes left of the 60 its fixture gives.
void ExpectDropFileWrittenBack(const DoorRun& run, ino_t before, int minutesTaken = 0) {
    EXPECT_NE(FileIdentity(run.directory.PathOf("DOOR.SYS")), before)
        << "DOOR.SYS was not written back";
    ExpectMinutesWritten(run.directory.Read("DOOR.SYS"), 60 - minutesTaken, run.startMinute);
}

// --- A call that ends before its normal end -------------------------------------------

enum class End {
    kLineClosed,     // the caller hangs up
    kSigHup,         // the BBS signals the hang-up
    kSigTerm,        // the BBS ends the door
    kSysopF8,        // the sysop sends the caller back
    kSysopTakesTime  // the sysop takes the caller's time away until it has expired
};

struct DroppedCase {
    const char* name;
    bool sameDay;  // the caller played earlier today, and has points
    Place place;
    End end;
};

void PrintTo(const DroppedCase& test, std::ostream* out) {
    *out << test.name;
}

constexpr int kGamesPerDay = 3;
constexpr int16_t kGamesLeftToday = 2;  // an earlier call today played one game
constexpr int32_t kPointsToday = 300;

class DroppedCallTest : public ::testing::TestWithParam<DroppedCase> {};

// The record keeps the session's games, the game that had begun counting as played, and
// its points; the top ten and both bulletins are updated as the normal end would.
TEST_P(DroppedCallTest, SavesTheSessionsGamesAndPointsAndTheTopTen) {
    const DroppedCase& test = GetParam();
    const std::string today = DateText(Today());
    DoorRun run;
    run.PrepareDoorSys("COM1:", {.gamesPerDay = kGamesPerDay});
    run.directory.Write(kMonthStampFile, StampMonthsOn(0));
    const UserRecord earlier =
        test.sameDay ? UserRecord{kCaller, today, kGamesLeftToday, kPointsToday, kPointsToday}
                     : UserRecord{kCaller, "01-02-1990", 0, 120, 450};
    run.directory.Write(kPlayerFile, EncodeUserRecord(earlier));
    ino_t before = FileIdentity(run.directory.PathOf("DOOR.SYS"));

    bool sysop = test.end == End::kSysopF8 || test.end == End::kSysopTakesTime;
    driver::PtyCaller& caller =
        sysop ? run.StartOnSerial(driver::SysopSide::kPty) : run.StartOnStdio();
    CallerBot bot(caller);
    ASSERT_TRUE(Reach(test.place, caller, bot, kPromptMs)) << ScreenDump(caller);
    switch (test.end) {
        case End::kLineClosed:
            DropCall(Drop::kCloseLine, caller);
            break;
        case End::kSigHup:
            DropCall(Drop::kSigHup, caller);
            break;
        case End::kSigTerm:
            DropCall(Drop::kSigTerm, caller);
            break;
        case End::kSysopF8:
            caller.SendSysop("\x1b[19~");
            break;
        case End::kSysopTakesTime:
            // Five minutes a press: the 60 minutes are gone after twelve.
            for (int press = 0; press < 12; ++press) caller.SendSysop("\x1b[B");
            ASSERT_TRUE(caller.WaitForText("your time has expired", kPromptMs))
                << ScreenDump(caller);
            break;
    }
    ExpectCleanExit(caller, kExitMs);
    ExpectDropFileWrittenBack(run, before, test.end == End::kSysopTakesTime ? 60 : 0);
    ExpectDataFilesWhole(run.directory);

    const int16_t gamesAtStart = test.sameDay ? kGamesLeftToday : kGamesPerDay;
    const int32_t points = test.sameDay ? kPointsToday : 0;
    std::vector<UserRecord> players = PlayerRecords(run.directory.Read(kPlayerFile));
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].lastPlayed, today);
    EXPECT_EQ(players[0].gamesLeft, gamesAtStart - 1) << "the game begun counts as played, once";
    EXPECT_EQ(players[0].points, points) << "no points of another day";
    EXPECT_EQ(players[0].bestPoints, earlier.bestPoints);

    // The top ten and both bulletins were brought up to date at the end of this call.
    std::string topTen = run.directory.Read("RUF.BUL");
    std::string plain = run.directory.Read("RUF.BLT");
    std::string ansi = run.directory.Read("RUFG.BLT");
    EXPECT_NE(plain.find("Last updated on " + today), std::string::npos) << plain;
    EXPECT_NE(ansi.find("Last updated on " + today), std::string::npos);
    bool listed = points > 0;
    EXPECT_EQ(topTen.find(NumberText(points) + " ," + kCallerCased) != std::string::npos, listed)
        << topTen;
    EXPECT_EQ(plain.find(kCallerCased) != std::string::npos, listed) << plain;
    EXPECT_EQ(ansi.find(kCallerCased) != std::string::npos, listed);
    EXPECT_EQ(caller.Received().find("UPDATING HIGH SCORES") != std::string::npos,
              test.place == Place::kHighScores)
        << "the normal end's screens are not shown";
}

const DroppedCase kDroppedCases[] = {
    {"NewDayLineClosedAtTheCommandPrompt", false, Place::kCommandPrompt, End::kLineClosed},
    {"NewDaySigHupInTheComputersTurn", false, Place::kComputerTurn, End::kSigHup},
    {"NewDaySysopTakesTheTime", false, Place::kCommandPrompt, End::kSysopTakesTime},
    {"SameDayLineClosedInTheComputersTurn", true, Place::kComputerTurn, End::kLineClosed},
    {"SameDaySigTermAtTheCommandPrompt", true, Place::kCommandPrompt, End::kSigTerm},
    {"SameDaySysopF8AtTheCommandPrompt", true, Place::kCommandPrompt, End::kSysopF8},
    // The normal end had saved already: nothing is charged or saved twice.
    {"SameDayLineClosedWhileTheScoresAreUpdated", true, Place::kHighScores, End::kLineClosed},
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, DroppedCallTest, ::testing::ValuesIn(kDroppedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The caller who dropped the line on a new day comes back the same day and plays on with
// the games left, instead of being sent away until tomorrow.
TEST(EndToEndDroppedCall, ACallerWhoDroppedOnANewDayPlaysAgainThatDay) {
    DoorRun run;
    run.PrepareDoorSys("COM1:", {.gamesPerDay = kGamesPerDay});
    run.directory.Write(kMonthStampFile, StampMonthsOn(0));
    run.directory.Write(kPlayerFile, EncodeUserRecord({kCaller, "01-02-1990", 0, 120, 450}));
    {
        driver::PtyCaller& first = run.StartOnStdio();
        CallerBot bot(first);
        ASSERT_TRUE(bot.AdvanceTo(Prompt::kCommand, kPromptMs)) << ScreenDump(first);
        first.HangUp();
        ExpectCleanExit(first, kExitMs);
    }
    driver::PtyCaller& again = run.StartOnStdio();
    CallerBot bot(again);
    ASSERT_TRUE(bot.AdvanceTo(Prompt::kCommand, kPromptMs)) << ScreenDump(again);
    EXPECT_NE(again.Received().find("WELCOME BACK!!"), std::string::npos);
    EXPECT_EQ(again.Received().find("YOU CAN PLAY AGAIN TOMORROW"), std::string::npos);
    again.Send("+");
    ASSERT_TRUE(bot.PlayToEnd(0s, kPromptMs)) << ScreenDump(again);
    ExpectCleanExit(again, kExitMs);
    UserRecord record = CallerRecord(PlayerRecords(run.directory.Read(kPlayerFile)));
    EXPECT_EQ(record.gamesLeft, kGamesPerDay - 2);
}

// --- The month stamp against the machine's clock --------------------------------------

struct StampCase {
    const char* name;
    int monthsOn;  // the stamp against this month: positive is ahead of the clock
};

void PrintTo(const StampCase& test, std::ostream* out) {
    *out << test.name;
}

// Another caller's month of play and a hall of fame, as a stamp's month left them.
struct MonthOnFile {
    std::string players = EncodeUserRecord({"OLD WINNER", "01-02-1990", 0, 999, 999});
    std::string hallOfFame = EncodeHallOfFameRecord({MonthLabel(1, 90), "FIRST WINNER", 50});

    void WriteTo(const DoorRun& run, const std::string& stamp) const {
        run.directory.Write(kMonthStampFile, stamp);
        run.directory.Write(kPlayerFile, players);
        run.directory.Write(kHallOfFameFile, hallOfFame);
    }
};

class StampAheadTest : public ::testing::TestWithParam<StampCase> {};

// The clock went back, or a sysop tried a date: nothing is closed or deleted, the stamp is
// kept, the session plays as usual, and standard error says why.
TEST_P(StampAheadTest, DeletesNothingAndSaysWhy) {
    const StampCase& test = GetParam();
    DoorRun run;
    run.PrepareDoorSys("COM1:");
    const std::string stamp = StampMonthsOn(test.monthsOn);
    MonthOnFile month;
    month.WriteTo(run, stamp);

    driver::PtyCaller& caller = run.StartOnStdio();
    CallerBot bot(caller);
    ASSERT_TRUE(bot.PlayToEnd(0s, kPromptMs)) << ScreenDump(caller);
    ExpectCleanExit(caller, kExitMs);
    EXPECT_EQ(caller.Received().find("Performing Hall Of Fame Maintenance"), std::string::npos);
    EXPECT_EQ(caller.Received().find("severely outdated"), std::string::npos);

    EXPECT_EQ(run.directory.Read(kMonthStampFile), stamp);
    EXPECT_EQ(run.directory.Read(kHallOfFameFile), month.hallOfFame);
    std::string players = run.directory.Read(kPlayerFile);
    ASSERT_EQ(players.size(), 2u * UserRecord::kLength) << "the month's players are kept";
    EXPECT_EQ(players.substr(0, UserRecord::kLength), month.players);
    EXPECT_EQ(CallerRecord(PlayerRecords(players)).gamesLeft, 0);
    std::string log = run.StandardError();
    EXPECT_NE(log.find("HOFCHK.RUF"), std::string::npos) << log;
    EXPECT_NE(log.find("later than today"), std::string::npos) << log;
    EXPECT_NE(log.find("nothing deleted"), std::string::npos) << log;
}

const StampCase kStampsAhead[] = {
    {"AMonthAhead", 1},
    {"ElevenMonthsAhead", 11},
    {"AYearAhead", 12},
    {"YearsAhead", 5 * 12 + 5},
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, StampAheadTest, ::testing::ValuesIn(kStampsAhead),
                         [](const auto& info) { return std::string(info.param.name); });

// Behind the clock the stamp works as it always has: last month is closed into the hall of
// fame, files more than a year old are all deleted; neither is a matter for the log.
TEST(EndToEndMonthStamp, StampsBehindTheClockCloseOrDeleteAsBefore) {
    struct Case {
        const char* name;
        int monthsOn;
        bool outdated;
    } cases[] = {{"last month", -1, false}, {"thirteen months back", -13, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DoorRun run;
        run.PrepareDoorSys("COM1:");
        MonthOnFile month;
        month.WriteTo(run, StampMonthsOn(c.monthsOn));

        driver::PtyCaller& caller = run.StartOnStdio();
        CallerBot bot(caller);
        ASSERT_TRUE(bot.PlayToEnd(0s, kPromptMs)) << ScreenDump(caller);
        ExpectCleanExit(caller, kExitMs);
        EXPECT_EQ(run.StandardError(), "");
        if (c.outdated) {
            EXPECT_NE(caller.Received().find("My files are severely outdated.."),
                      std::string::npos);
            for (const char* file : {kPlayerFile, kHallOfFameFile, kMonthStampFile})
                EXPECT_FALSE(run.directory.Has(file)) << file;
            continue;
        }
        EXPECT_NE(caller.Received().find("Performing Hall Of Fame Maintenance.."),
                  std::string::npos);
        EXPECT_EQ(run.directory.Read(kMonthStampFile), StampMonthsOn(0));
        std::vector<HallOfFameRecord> months =
            HallOfFameRecords(run.directory.Read(kHallOfFameFile));
        ASSERT_EQ(months.size(), 2u);
        EXPECT_EQ(TrimRight(months[1].winnerName), "OLD WINNER");
        std::vector<UserRecord> players = PlayerRecords(run.directory.Read(kPlayerFile));
        ASSERT_EQ(players.size(), 1u) << "the new month starts from nothing";
        EXPECT_EQ(TrimRight(players[0].name), kCaller);
    }
}

// --- A damaged top-ten file -----------------------------------------------------------

struct DamagedCase {
    const char* name;
    std::string topTen;
    std::vector<std::string> kept;  // entries of the damaged file that are still listed
};

void PrintTo(const DamagedCase& test, std::ostream* out) {
    *out << test.name;
}

class DamagedTopTenTest : public ::testing::TestWithParam<DamagedCase> {};

// The session ends as it always does, the drop file written back, with the top ten rebuilt
// from the entries that are whole and the rebuild on standard error.
TEST_P(DamagedTopTenTest, IsRebuiltAndTheSessionEndsNormally) {
    const DamagedCase& test = GetParam();
    DoorRun run;
    run.PrepareDoorSys("COM1:");
    run.directory.Write("RUF.BUL", test.topTen);
    ino_t before = FileIdentity(run.directory.PathOf("DOOR.SYS"));

    driver::PtyCaller& caller = run.StartOnStdio();
    CallerBot bot(caller);
    ASSERT_TRUE(bot.PlayToEnd(0s, kPromptMs)) << ScreenDump(caller);
    ExpectCleanExit(caller, kExitMs);
    ExpectDropFileWrittenBack(run, before);
    ExpectDataFilesWhole(run.directory);
    EXPECT_FALSE(run.directory.Has("GANTRY.ERR")) << run.directory.Read("GANTRY.ERR");
    EXPECT_NE(caller.Received().find("RUF Top Ten Scores"), std::string::npos)
        << "the top scores are shown at the end";

    std::vector<std::string> lines = SplitLines(run.directory.Read("RUF.BUL"));
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "RUF.BLT");
    for (size_t i = 0; i < test.kept.size(); ++i) EXPECT_EQ(lines[i + 1], test.kept[i]);
    std::string log = run.StandardError();
    EXPECT_NE(log.find("RUF.BUL was damaged"), std::string::npos) << log;
    EXPECT_NE(log.find("rebuilt from its whole entries"), std::string::npos) << log;
}

std::string TopTenLines(const std::vector<std::string>& entries,
                        const std::string& path = "RUF.BLT") {
    std::string text = path + "\r\n";
    for (const std::string& entry : entries) text += entry + "\r\n";
    return text;
}

const DamagedCase kDamagedTopTens[] = {
    {"TooFewLines",
     TopTenLines({"500,Ann Lee", "400,Bob Ray"}),
     {" 500 ,Ann Lee", " 400 ,Bob Ray"}},
    {"AScoreThatDoesNotFit",
     TopTenLines({"500,Ann Lee", "99999999999,Cy Ho", "400,Bob Ray", "0,NO NAME", "0,NO NAME",
                  "0,NO NAME", "0,NO NAME", "0,NO NAME", "0,NO NAME", "0,NO NAME"}),
     {" 500 ,Ann Lee", " 400 ,Bob Ray", " 0 ,NO NAME"}},
    {"Junk",
     std::string("\x7F\x00"
                 "ELF\x02\x01\x1B[2J\r\n\xFF\xFE\x00\x01",
                 17),
     {}},
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, DamagedTopTenTest, ::testing::ValuesIn(kDamagedTopTens),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The sysop's bulletin path --------------------------------------------------------

// The sysop has the bulletins written where the BBS shows them: the month's close starts the
// top ten afresh there, and the path stays on the data file's first line.
TEST(EndToEndBulletinPath, OutlastsTheMonthsClose) {
    DoorRun run;
    run.PrepareDoorSys("COM1:");
    std::filesystem::create_directory(run.directory.PathOf("bulletins"));
    MonthOnFile month;
    month.WriteTo(run, StampMonthsOn(-1));
    std::vector<std::string> entries(10, "0,NO NAME");
    entries[0] = "999,Old Winner";
    run.directory.Write("RUF.BUL", TopTenLines(entries, "bulletins\\SCORES.BLT"));
    run.directory.Write("bulletins/SCORES.BLT", "LAST MONTH'S BULLETIN\r\n");

    driver::PtyCaller& caller = run.StartOnStdio();
    CallerBot bot(caller);
    ASSERT_TRUE(bot.PlayToEnd(0s, kPromptMs)) << ScreenDump(caller);
    ExpectCleanExit(caller, kExitMs);
    ASSERT_NE(caller.Received().find("Performing Hall Of Fame Maintenance.."), std::string::npos);

    std::vector<std::string> lines = SplitLines(run.directory.Read("RUF.BUL"));
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "bulletins\\SCORES.BLT");
    EXPECT_EQ(run.directory.Read("RUF.BUL").find("Old Winner"), std::string::npos);
    const std::string today = DateText(Today());
    for (const char* bulletin : {"bulletins/SCORES.BLT", "bulletins/SCORESG.BLT"}) {
        std::string text = run.directory.Read(bulletin);
        EXPECT_NE(text.find("Last updated on " + today), std::string::npos) << bulletin;
        EXPECT_EQ(text.find("LAST MONTH'S BULLETIN"), std::string::npos) << bulletin;
        EXPECT_EQ(text.find("Old Winner"), std::string::npos) << bulletin;
    }
    EXPECT_FALSE(run.directory.Has("RUF.BLT"));
    EXPECT_FALSE(run.directory.Has("RUFG.BLT"));
}

}  // namespace
}  // namespace ruf::test
