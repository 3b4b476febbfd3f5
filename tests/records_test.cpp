/*
 * Plays whole visits to the door and then checks the files they leave: the player file, the hall
 * of fame, the month stamp and the bulletins. Visit runs MonthlyMaintenance, FindCaller and
 * EndSession in that order and turns a ProgramEnd thrown by the first two into an outcome. The
 * game object is rebuilt for each visit, so points and games carry over from one visit to the next
 * through the files alone. A few tests call FindCaller or SaveCallerRecord directly, to stop a
 * visit halfway or to let another node change the files in between.
 */
#include "game/records.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/end_session.h"
#include "game/top_ten.h"
#include "platform/files.h"
#include "session/program_end.h"
#include "support/file_text.h"
#include "support/player_records.h"
#include "support/records_fixture.h"

namespace ruf::test {
namespace {

// Tells which step ended the visit: a ProgramEnd from MonthlyMaintenance gives kFilesOutdated, one
// from FindCaller gives kRefused, and a visit that gets past both stays kPlayed.
enum class Outcome { kPlayed, kRefused, kFilesOutdated };

struct Date {
    int month;
    int day;
    int year;
};

struct VisitResult {
    Outcome outcome = Outcome::kPlayed;
    // Both start values remain 0 when the visit ends before FindCaller returns, so they mean
    // something only for kPlayed.
    int16_t gamesAtStart = 0;  // what the session took up from FindCaller
    int32_t pointsAtStart = 0;
};

class Records : public RecordsFixture {
  protected:
    // One run of the door from the calendar check to the end of the session: the caller
    // wins `won` points over `played` games.
    VisitResult Visit(const std::string& name, Date date, int32_t won = 0, int16_t played = 1) {
        session.caller.userName = name;
        game = GameSession{};
        game.settings = settings;
        // The full allowance goes in before FindCaller runs. A new day leaves it at 3, while a
        // return on the same day replaces it with what is left on file.
        game.gamesLeft = settings.gamesPerDay;
        game.gamesLeftText = NumberText(settings.gamesPerDay);
        SetDate(date.month, date.day, date.year);
        game.currentMonth = date.month;
        // The stamp and the month labels work with two-digit years: 1995 becomes 95 and 2000
        // becomes 0.
        game.currentYear = date.year % 100;

        VisitResult result;
        PrepareHallOfFameBuffer(game);
        try {
            MonthlyMaintenance(session, game);
        } catch (const ProgramEnd&) {
            // Maintenance comes first, so a visit that ends here has neither looked up nor added
            // its caller.
            result.outcome = Outcome::kFilesOutdated;
            return result;
        }
        try {
            FindCaller(session, game);
        } catch (const ProgramEnd&) {
            result.outcome = Outcome::kRefused;
            return result;
        }
        // Taken between FindCaller and the play below, so these are the values from file and not
        // yet the day's result.
        result.gamesAtStart = game.gamesLeft;
        result.pointsAtStart = game.points;
        game.points += won;
        // Subtracting two int16_t values gives an int, hence the cast back. Nothing stops the
        // count at 0, so a test must not play more games than the caller has left.
        game.gamesLeft = static_cast<int16_t>(game.gamesLeft - played);
        try {
            EndSession(session, game);
        } catch (const ProgramEnd&) {
            return result;
        }
    }

    bool Sent(const std::string& text) { return sent().find(text) != std::string::npos; }

    // Visit copies these into each new game. A change made by a test therefore holds for all its
    // later visits, including those in later passes of a loop.
    GameSettings settings{.gamesPerDay = 3};

    // Reads and decodes the file at each call, so a vector kept from an earlier call does not
    // follow later visits.
    static std::vector<UserRecord> Players() { return PlayerRecords(FileText(kPlayerFile)); }
    static std::vector<HallOfFameRecord> HallOfFame() {
        return HallOfFameRecords(FileText(kHallOfFameFile));
    }
};

// --- The caller from day to day -------------------------------------------------------

TEST_F(Records, FirstRunWritesStampAndRecordInTheirExactBytes) {
    // Three games played out of three leave 0 on file, the two zero bytes expected in the record
    // below.
    VisitResult first = Visit("Joe Smith", {3, 15, 1995}, 120, 3);
    EXPECT_EQ(first.outcome, Outcome::kPlayed);
    EXPECT_EQ(first.gamesAtStart, 3);
    EXPECT_EQ(first.pointsAtStart, 0);

    // Month 3 and year 95 as single-precision numbers in two 128-byte records.
    std::string stamp(256, '\0');
    // 3.0 is 0x40400000 and 95.0 is 0x42BE0000, stored low byte first. The explicit length of 4 is
    // needed because the literals begin with NUL, which would otherwise end the string at once.
    stamp.replace(0, 4, std::string("\x00\x00\x40\x40", 4));
    stamp.replace(128, 4, std::string("\x00\x00\xBE\x42", 4));
    EXPECT_EQ(ReadFile(kMonthStampFile), stamp);

    // Upper-case name padded to 30, the date, 0 games left, 120 points, best 120.
    std::string record = "JOE SMITH                     03-15-1995";
    // The record comes to 50 bytes: 30 for the name, 10 for the date, 2 for the games, 4 for the
    // points and 4 for the best day. 0x78 is 120, low byte first.
    record += std::string("\x00\x00", 2) + std::string("\x78\x00\x00\x00", 4) +
              std::string("\x78\x00\x00\x00", 4);
    EXPECT_EQ(ReadFile(kPlayerFile), record);
    EXPECT_EQ(FileSize(kHallOfFameFile), 0) << "no maintenance on the very first run";
}

TEST_F(Records, SameDayReturnTakesUpGamesAndPoints) {
    Visit("JOE SMITH", {3, 15, 1995}, 50, 1);
    EXPECT_FALSE(Sent("WELCOME BACK!! "));
    VisitResult again = Visit("joe smith", {3, 15, 1995}, 30, 1);
    EXPECT_TRUE(Sent("WELCOME BACK!! "));
    EXPECT_EQ(again.outcome, Outcome::kPlayed);
    // The first visit used 1 of 3 games, so 2 are left here; the second uses one more, and 1 goes
    // on file. The points add up in the same way, 50 + 30 = 80.
    EXPECT_EQ(again.gamesAtStart, 2);
    EXPECT_EQ(again.pointsAtStart, 50);
    // Visit lowers only the number, so the text reaches 1 during EndSession. The leading blank is
    // part of the number's text form.
    EXPECT_EQ(game.gamesLeftText, " 1");

    std::vector<UserRecord> players = Players();
    ASSERT_EQ(players.size(), 1u) << "names in other letter case are the same caller";
    EXPECT_EQ(players[0].gamesLeft, 1);
    EXPECT_EQ(players[0].points, 80);
    EXPECT_EQ(players[0].bestPoints, 80);
}

TEST_F(Records, SameDayWithoutGamesIsRefusedAndNothingIsWritten) {
    // All 3 games are spent, so the record holds today's date with 0 left, the combination that
    // FindCaller refuses.
    Visit("JOE SMITH", {3, 15, 1995}, 50, 3);
    std::string before = ReadFile(kPlayerFile);
    // The first visit went through EndSession and sent the high-score notice. Without clearing it,
    // the last check of this test would fail on old output.
    sent().clear();
    EXPECT_EQ(Visit("JOE SMITH", {3, 15, 1995}).outcome, Outcome::kRefused);
    EXPECT_EQ(ReadFile(kPlayerFile), before);
    EXPECT_TRUE(Sent("YOU CAN PLAY AGAIN TOMORROW.."));
    EXPECT_TRUE(Sent("Thank you for using"));
    EXPECT_FALSE(Sent("UPDATING HIGH SCORES"));
}

TEST_F(Records, NewDayRestartsTheAllowanceAndKeepsTheBestDay) {
    Visit("JOE SMITH", {3, 15, 1995}, 120, 3);

    // The new day is on file as soon as the caller is placed: today's date, the day's
    // allowance and 0 points, so a call that never saves locks nobody out.
    SetDate(3, 16, 1995);
    // FindCaller is called on its own, with no EndSession after it, so whatever the file holds
    // next was written while placing the caller.
    game = GameSession{};
    game.gamesLeft = 3;
    FindCaller(session, game);
    EXPECT_EQ(game.gamesLeft, 3);
    EXPECT_EQ(game.points, 0);
    UserRecord placed = Players()[0];
    EXPECT_EQ(placed.lastPlayed, "03-16-1995");
    EXPECT_EQ(placed.gamesLeft, 3);
    EXPECT_EQ(placed.points, 0);
    EXPECT_EQ(placed.bestPoints, 120);
    EXPECT_EQ(Visit("JOE SMITH", {3, 16, 1995}, 10, 1).outcome, Outcome::kPlayed);

    sent().clear();
    // The visit on the 16th left 2 games and 10 points on file. The change of date must discard
    // both and start again from 3 and 0.
    VisitResult nextDay = Visit("JOE SMITH", {3, 17, 1995}, 40, 1);
    EXPECT_FALSE(Sent("WELCOME BACK!! "));
    EXPECT_EQ(nextDay.gamesAtStart, 3);
    EXPECT_EQ(nextDay.pointsAtStart, 0);
    UserRecord joe = Players()[0];
    EXPECT_EQ(joe.lastPlayed, "03-17-1995");
    EXPECT_EQ(joe.gamesLeft, 2);
    EXPECT_EQ(joe.points, 40);
    // The day's 40 points replace the previous day's, but the best stays because 40 is below 120.
    EXPECT_EQ(joe.bestPoints, 120);
}

TEST_F(Records, NewCallersAreAppendedAndLongNamesFindTheirRecord) {
    const std::string longName = "Bartholomew Maximilian Fitzgerald-Smythe";  // 40 characters
    Visit("JOE SMITH", {3, 15, 1995}, 10, 1);
    Visit(longName, {3, 15, 1995}, 20, 1);
    // The file holds just the first 30 characters of the name. The lookup has to match on that cut
    // form; comparing all 40 would miss the record and append a third one.
    VisitResult again = Visit(longName, {3, 15, 1995}, 5, 1);
    EXPECT_EQ(again.pointsAtStart, 20);

    std::vector<UserRecord> players = Players();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[1].name, "BARTHOLOMEW MAXIMILIAN FITZGER");
    EXPECT_EQ(players[1].points, 25);
    EXPECT_EQ(players[1].gamesLeft, 1);
}

TEST_F(Records, TornPlayerFileCountsWholeRecordsOnly) {
    Visit("JOE SMITH", {3, 15, 1995}, 10, 1);
    // The file is now 75 bytes, one whole record of 50 and half of another. The next caller must
    // go to offset 50, over the torn tail, which makes 100 bytes; appending at 75 would misalign
    // every record from there on.
    WriteFile(kPlayerFile, ReadFile(kPlayerFile) + std::string(25, 'x'));
    Visit("ANN LEE", {3, 15, 1995}, 20, 1);
    EXPECT_EQ(FileSize(kPlayerFile), 100);
    std::vector<UserRecord> players = Players();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(TrimRight(players[1].name), "ANN LEE");
    EXPECT_EQ(players[1].points, 20);
}

TEST_F(Records, EndSessionShowsScoresHallOfFameAndClosingScreenInOrder) {
    // The text ends in 0x1A, the DOS end-of-file mark, as files from DOS editors often do.
    WriteFile("CLOSING.RUF", "\x1b[2J\x1b[1;1HSEE YOU SOON\r\n\x1a");
    struct Case {
        const char* show;
        const char* file;
        bool closing;
    } cases[] = {
        {"Y", "CLOSING.RUF", true},
        {"y", "CLOSING.RUF", true},
        {"Y", "none", false},
        {"N", "CLOSING.RUF", false},
    };
    for (const Case& c : cases) {
        settings.showClosingScreen = c.show;
        settings.closingScreenFile = c.file;
        std::vector<LocalScreen> prompts;
        // Keeps a copy of the screen at each wait for input and then presses Enter, so the session
        // runs on without a person. The callback is set again in each pass because it refers to
        // that pass's own list.
        platform().onIdle = [&] {
            prompts.push_back(harness.CallerScreen());
            platform().line.Type("\r");
        };
        sent().clear();
        int64_t start = platform().NowMs();
        EXPECT_EQ(Visit("JOE SMITH", {3, 15, 1995}, 120, 1).outcome, Outcome::kPlayed);

        ASSERT_FALSE(prompts.empty());
        EXPECT_EQ(prompts[0].RowText(21).substr(19, 30), "       UPDATING HIGH SCORES...");
        // The PC clock ticks about every 55 ms, so a wait counted in ticks can fall slightly short
        // of 5000 ms. The 100 ms of slack covers that.
        EXPECT_GE(platform().NowMs() - start, 4900) << "five seconds (of PC clock) to read it";
        // Each search starts where the one before it matched, which proves the order as well as
        // the presence. If a text is missing, npos carries through the later searches, so the
        // single check on hallOfFame catches it.
        size_t updating = sent().find("UPDATING HIGH SCORES...");
        size_t bulletin = sent().find("RUF Top Ten Scores", updating);
        size_t hallOfFame = sent().find("RUF HALL OF FAME", bulletin);
        EXPECT_NE(hallOfFame, std::string::npos) << c.show << " " << c.file;
        EXPECT_EQ(sent().find("SEE YOU SOON", hallOfFame) != std::string::npos, c.closing)
            << c.show << " " << c.file;
        EXPECT_FALSE(Sent("Thank you for using")) << "the normal end thanks nobody";
        EXPECT_EQ(Players().back().points, 120);
        // Each case needs a new caller. With the record kept, the second case would end on 240
        // points instead of 120, and the fourth would be refused after three games.
        std::filesystem::remove(kPlayerFile);
    }
}

// --- The month's close ----------------------------------------------------------------

TEST(MonthStamp, MonthsSinceTheStampGoRoundTheCentury) {
    struct Case {
        int month, year, stampMonth, stampYear;
        int months;  // negative: the stamp is ahead of the clock
    } cases[] = {
        {3, 95, 3, 95, 0},     {2, 95, 11, 94, 3},  {6, 95, 6, 94, 12},  {6, 95, 5, 94, 13},
        {1, 97, 12, 94, 25},   {1, 0, 12, 99, 1},   {1, 0, 2, 99, 11},   {6, 0, 6, 99, 12},
        {7, 0, 6, 99, 13},     {1, 1, 12, 99, 13},  {1, 0, 1, 0, 0},     {3, 95, 4, 95, -1},
        {1, 95, 12, 95, -11},  {3, 95, 3, 96, -12}, {3, 26, 8, 26, -5},  {12, 99, 1, 0, -1},
        {1, 45, 12, 94, -599}, {1, 45, 1, 95, 600}, {1, 44, 2, 94, 599}, {3, 95, 3, 44, -588},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MonthsSinceStamp(c.month, c.year, c.stampMonth, c.stampYear), c.months)
            << c.stampMonth << "/" << c.stampYear << " to " << c.month << "/" << c.year;
        // Twelve months is still an ordinary close and 13 is the first outdated distance. A
        // negative distance is never outdated, however large.
        EXPECT_EQ(FilesOutdated(c.month, c.year, c.stampMonth, c.stampYear), c.months > 12)
            << c.stampMonth << "/" << c.stampYear << " to " << c.month << "/" << c.year;
    }
}

// A close appends one record for each month from the stamp's month up to the one before today.
// Going from 11/94 to 2/95 gives three: November with its winner, then December and January
// without one. The second case is the longest close allowed, 12 records.
TEST_F(Records, NewMonthAppendsTheWinnerAndEveryEmptyMonth) {
    struct Case {
        Date last;
        Date now;
        std::vector<std::string> labels;  // after the winner's month
    } cases[] = {
        {{11, 20, 1994}, {2, 3, 1995}, {" 12/94", " 1/95 "}},
        {{6, 1, 1994},
         {6, 30, 1995},
         {" 7/94 ", " 8/94 ", " 9/94 ", " 10/94", " 11/94", " 12/94", " 1/95 ", " 2/95 ", " 3/95 ",
          " 4/95 ", " 5/95 "}},
        {{12, 31, 1999}, {1, 1, 2000}, {}},
        {{11, 2, 1999}, {2, 2, 2000}, {" 12/99", " 1/0  "}},
    };
    for (const Case& c : cases) {
        // The player file is not removed here, and the case before ends with ANN's 5 points. JOE's
        // 70 wins the month whether or not her record is still there.
        std::filesystem::remove(kHallOfFameFile);
        std::filesystem::remove(kMonthStampFile);
        Visit("JOE SMITH", c.last, 70, 1);
        ASSERT_TRUE(Exists(kPlayerFile));
        sent().clear();
        EXPECT_EQ(Visit("ANN LEE", c.now, 5, 1).outcome, Outcome::kPlayed);
        EXPECT_TRUE(Sent("Performing Hall Of Fame Maintenance.."));

        std::vector<HallOfFameRecord> months = HallOfFame();
        ASSERT_EQ(months.size(), c.labels.size() + 1) << c.now.month << "/" << c.now.year;
        EXPECT_EQ(months[0].monthLabel, MonthLabel(c.last.month, c.last.year % 100));
        EXPECT_EQ(TrimRight(months[0].winnerName), "JOE SMITH");
        EXPECT_EQ(months[0].winnerPoints, 70);
        for (size_t i = 0; i < c.labels.size(); ++i) {
            EXPECT_EQ(months[i + 1].monthLabel, c.labels[i]);
            EXPECT_EQ(TrimRight(months[i + 1].winnerName), kNoWinner);
            EXPECT_EQ(months[i + 1].winnerPoints, 0);
        }
        // The new month starts from nothing: only today's caller is on file.
        std::vector<UserRecord> players = Players();
        ASSERT_EQ(players.size(), 1u);
        EXPECT_EQ(TrimRight(players[0].name), "ANN LEE");
    }
}

TEST_F(Records, TheFirstOfEqualBestDaysWinsTheMonth) {
    Visit("JOE SMITH", {4, 2, 1995}, 300, 1);
    Visit("ANN LEE", {4, 3, 1995}, 300, 1);
    // This visit sets JOE's points for the day to 10 while his best stays 300. The winner must
    // therefore come from the best day; judged by the last day's points, ANN would win.
    Visit("JOE SMITH", {4, 9, 1995}, 10, 1);  // a lesser day keeps the best one
    // BOB's visit is there to bring on the close of April. His own record belongs to May.
    Visit("BOB RAY", {5, 1, 1995}, 0, 1);
    std::vector<HallOfFameRecord> months = HallOfFame();
    ASSERT_EQ(months.size(), 1u);
    EXPECT_EQ(TrimRight(months[0].winnerName), "JOE SMITH");
    EXPECT_EQ(months[0].winnerPoints, 300);
}

TEST_F(Records, AMonthWithoutPlayersOrScoresHasNoWinner) {
    // The stamp of April with an empty player file, then a month where nobody scored.
    Visit("JOE SMITH", {4, 2, 1995}, 0, 1);
    // Just the stamp of April is wanted from the first visit. With the player file gone, the close
    // on 1 May finds no records at all.
    std::filesystem::remove(kPlayerFile);
    // Less than nothing is no winning score: May closes with ANN's -20 on file and must still show
    // no winner with 0 points.
    Visit("ANN LEE", {5, 1, 1995}, -20, 1);
    Visit("BOB RAY", {6, 1, 1995}, 0, 1);

    // A hall-of-fame record is 40 bytes: 6 for the label, 30 for the name and 4 for the points.
    std::string noWinner = " 4/95 *** No Winner ***             " + std::string(4, '\0');
    std::string mayNoWinner = " 5/95 *** No Winner ***             " + std::string(4, '\0');
    EXPECT_EQ(ReadFile(kHallOfFameFile), noWinner + mayNoWinner);
}

TEST_F(Records, HallOfFameRecordBytesAndEarlierMonthsStayAsTheyWere) {
    std::string earlier =
        " 1/95 EARLIER WINNER                " + std::string("\xE8\x03\x00\x00", 4);
    WriteFile(kHallOfFameFile, earlier);
    // 1234567 is 0x12D687, stored low byte first as 87 D6 12 00. It does not fit in 16 bits, so a
    // field cut to two bytes would show.
    Visit("JOE SMITH", {2, 10, 1995}, 1234567, 1);
    Visit("ANN LEE", {3, 1, 1995}, 0, 1);
    std::string winner =
        " 2/95 JOE SMITH                     " + std::string("\x87\xD6\x12\x00", 4);
    EXPECT_EQ(ReadFile(kHallOfFameFile), earlier + winner);
}

TEST_F(Records, OutdatedFilesAreAllDeletedAndTheSessionEnds) {
    struct Case {
        Date last;
        Date now;
    } cases[] = {
        {{5, 31, 1994}, {6, 1, 1995}},
        {{3, 1, 1993}, {3, 1, 1995}},
        {{1, 1, 1999}, {2, 1, 2000}},
    };
    for (const Case& c : cases) {
        // The pass before ends with a stamp of its own "now", which is later than this case's
        // first date. Without a stamp, the next visit writes the one this case needs.
        std::filesystem::remove(kMonthStampFile);
        Visit("JOE SMITH", c.last, 70, 1);
        WriteFile(kHallOfFameFile, std::string(40, 'h'));
        ASSERT_TRUE(Exists("RUF.BLT") && Exists("RUFG.BLT") && Exists("RUF.BUL"));

        EXPECT_EQ(Visit("ANN LEE", c.now).outcome, Outcome::kFilesOutdated);
        LocalScreen caller = harness.CallerScreen();
        EXPECT_NE(caller.RowText(12).find("My files are severely outdated.."), std::string::npos);
        EXPECT_NE(caller.RowText(13).find("Deleting old files.. please run me again."),
                  std::string::npos);
        EXPECT_FALSE(Exists(kPlayerFile));
        EXPECT_FALSE(Exists(kHallOfFameFile));
        EXPECT_FALSE(Exists(kMonthStampFile));
        // The bulletins come back empty.
        std::vector<std::string> data = ReadTextLines("RUF.BUL");
        ASSERT_EQ(data.size(), 11u);
        EXPECT_EQ(data[1], " 0 ,NO NAME");
        EXPECT_EQ(Visit("ANN LEE", c.now).outcome, Outcome::kPlayed)
            << "the next run starts afresh";
    }
}

// The clock went back, or a sysop tried a date: the files are newer than today, so nothing
// is closed or deleted, the stamp stays, and standard error says why.
TEST_F(Records, AStampAheadOfTheClockClosesAndDeletesNothing) {
    struct Case {
        const char* label;
        Date stamp;
    } cases[] = {
        {"a month ahead", {4, 2, 1995}},  {"eleven months ahead", {2, 2, 1996}},
        {"a year ahead", {3, 2, 1996}},   {"years ahead", {8, 2, 2026}},
        {"49 years ahead", {3, 2, 2044}},
    };
    const Date today{3, 15, 1995};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const char* file : {kPlayerFile, kHallOfFameFile, kMonthStampFile})
            std::filesystem::remove(file);
        // Dated in the future, this visit leaves a player and a stamp that are both ahead of
        // today.
        Visit("JOE SMITH", c.stamp, 70, 1);
        // Written after the first visit, so anything that the second one appends or deletes shows
        // in the byte comparison below.
        const std::string hallOfFame = EncodeHallOfFameRecord({MonthLabel(1, 95), "BOB RAY", 5});
        WriteFile(kHallOfFameFile, hallOfFame);
        const std::string stamp = ReadFile(kMonthStampFile);
        // Drops notices from the first visit, so the count of exactly one below belongs to the
        // second.
        platform().notices.clear();
        sent().clear();

        EXPECT_EQ(Visit("ANN LEE", today, 20, 1).outcome, Outcome::kPlayed);
        EXPECT_FALSE(Sent("Performing Hall Of Fame Maintenance.."));
        EXPECT_FALSE(Sent("My files are severely outdated.."));
        EXPECT_EQ(ReadFile(kMonthStampFile), stamp);
        EXPECT_EQ(ReadFile(kHallOfFameFile), hallOfFame);
        std::vector<UserRecord> players = Players();
        ASSERT_EQ(players.size(), 2u) << "the players of the stamp's month are all kept";
        EXPECT_EQ(TrimRight(players[0].name), "JOE SMITH");
        EXPECT_EQ(TrimRight(players[1].name), "ANN LEE");
        EXPECT_NE(ReadFile("RUF.BUL").find("Joe Smith"), std::string::npos);
        ASSERT_EQ(platform().notices.size(), 1u);
        const std::string& line = platform().notices[0];
        EXPECT_NE(line.find("HOFCHK.RUF"), std::string::npos) << line;
        EXPECT_NE(
            line.find(std::to_string(c.stamp.month) + "/" +
                      std::to_string(c.stamp.year % 100 / 10) + std::to_string(c.stamp.year % 10)),
            std::string::npos)
            << line;
        EXPECT_NE(line.find("3/95"), std::string::npos) << line;
        EXPECT_NE(line.find("nothing deleted"), std::string::npos) << line;
    }
}

// Where the bulletins go is the sysop's setting: it outlasts the month's close and the
// deletion of outdated files, and the new month's empty bulletins go there.
TEST_F(Records, TheBulletinPathOutlastsTheMonthsClose) {
    struct Case {
        const char* label;
        Date next;
        Outcome outcome;
    } cases[] = {
        {"the month's close", {4, 1, 1995}, Outcome::kPlayed},
        {"outdated files", {6, 1, 1996}, Outcome::kFilesOutdated},
    };
    std::filesystem::create_directory("boards");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // RUF.BUL goes too, so no scores from the case before remain. The directory stays, and its
        // bulletins are written over.
        for (const char* file : {kPlayerFile, kHallOfFameFile, kMonthStampFile, "RUF.BUL"})
            std::filesystem::remove(file);
        WriteFile("RUF.BUL", "boards\\SCORES.BLT\r\n");
        // WriteFile replaces the whole file, so each line is added by writing back what was there
        // plus one more, up to the path and ten empty entries.
        for (int i = 0; i < 10; ++i) WriteFile("RUF.BUL", ReadFile("RUF.BUL") + "0,NO NAME\r\n");
        Visit("JOE SMITH", {3, 15, 1995}, 70, 1);
        // The setting uses a DOS backslash while the file is found under a forward slash, so the
        // path is converted before it is opened.
        ASSERT_NE(ReadFile("boards/SCORES.BLT").find("Joe Smith"), std::string::npos);

        EXPECT_EQ(Visit("ANN LEE", c.next).outcome, c.outcome);
        std::vector<std::string> data = ReadTextLines("RUF.BUL");
        ASSERT_EQ(data.size(), 11u);
        EXPECT_EQ(data[0], "boards\\SCORES.BLT");
        EXPECT_EQ(data[1], " 0 ,NO NAME");
        // The second bulletin takes its name from the first with a G before the extension, just as
        // RUF.BLT goes with RUFG.BLT.
        for (const char* bulletin : {"boards/SCORES.BLT", "boards/SCORESG.BLT"}) {
            EXPECT_EQ(ReadFile(bulletin).find("Joe Smith"), std::string::npos)
                << bulletin << " still shows last month";
            EXPECT_NE(ReadFile(bulletin).find("RUF Top Ten Scores"), std::string::npos) << bulletin;
        }
        // These are the names used when no path is set. Finding them here would mean that the
        // setting was lost on the way.
        EXPECT_FALSE(Exists("RUF.BLT"));
        EXPECT_FALSE(Exists("RUFG.BLT"));
    }
}

// The three stamps fail in different ways. The first is too short, and the second has the full
// length but holds values that are not numbers, since four 0xFF bytes are a NaN in single
// precision. The third reads well but names month 13. A NaN makes every ordered comparison false,
// so the check has to ask for values inside the range, not look for values outside it.
TEST_F(Records, ADamagedStampIsTakenAsAFirstRunAndLosesNothing) {
    for (const std::string& damaged : {std::string("\x01\x02\x03", 3), std::string(256, '\xFF'),
                                       EncodeStampValue(13) + EncodeStampValue(95)}) {
        Visit("JOE SMITH", {3, 15, 1995}, 10, 1);
        WriteFile(kMonthStampFile, damaged);
        EXPECT_EQ(Visit("ANN LEE", {3, 15, 1995}, 10, 1).outcome, Outcome::kPlayed);
        EXPECT_EQ(Players().size(), 2u);
        EXPECT_EQ(ReadFile(kMonthStampFile), EncodeStampValue(3) + EncodeStampValue(95));
        // Each pass counts two players from an empty file. The stamp needs no reset, because the
        // visit has just written a valid one.
        std::filesystem::remove(kPlayerFile);
    }
}

// --- Other nodes and damaged files ----------------------------------------------------

TEST_F(Records, ASaveAfterAnotherNodeClosedTheMonthKeepsEveryone) {
    // JOE starts on the last evening of March; while he plays, another node closes the month
    // and ANN becomes record 1 of April's new file.
    Visit("BOB RAY", {3, 31, 1995}, 40, 1);
    SetDate(3, 31, 1995, 23, 50);
    session.caller.userName = "JOE SMITH";
    game.gamesLeft = 3;
    FindCaller(session, game);
    // BOB is record 1, so JOE is appended as record 2, and the game remembers that number until
    // the save.
    ASSERT_EQ(game.callerRecordNumber, 2);
    std::filesystem::remove(kPlayerFile);
    // ANN is now the only record, so the number that JOE's game remembers points past the end of
    // the file. The save has to add him again without touching her.
    WriteFile(kPlayerFile, EncodeUserRecord({"ANN LEE", "04-01-1995", 2, 15, 15}));

    game.points = 60;
    game.gamesLeft = 2;
    SaveCallerRecord(session, game);
    std::vector<UserRecord> players = Players();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(TrimRight(players[0].name), "ANN LEE");
    EXPECT_EQ(players[0].points, 15);
    EXPECT_EQ(TrimRight(players[1].name), "JOE SMITH");
    EXPECT_EQ(players[1].points, 60);
    EXPECT_EQ(players[1].bestPoints, 60) << "March's best closed with March";
    // The test clock still stands at the evening of 31 March, and the record carries that date
    // although it now sits in April's file.
    EXPECT_EQ(players[1].lastPlayed, "03-31-1995");
}

TEST_F(Records, ATornHallOfFameKeepsItsWholeMonthsAndTheNextGoesAfterThem) {
    std::string earlier = EncodeHallOfFameRecord({MonthLabel(1, 95), "EARLIER WINNER", 1000});
    Visit("JOE SMITH", {2, 10, 1995}, 70, 1);
    // One whole record of 40 bytes and 17 bytes of a torn one. February must be written at offset
    // 40, where its own 40 bytes cover the tail completely.
    WriteFile(kHallOfFameFile, earlier + std::string(17, 'x'));
    Visit("ANN LEE", {3, 1, 1995}, 0, 1);
    EXPECT_EQ(ReadFile(kHallOfFameFile),
              earlier + EncodeHallOfFameRecord({MonthLabel(2, 95), "JOE SMITH", 70}));
}

TEST_F(Records, AMonthCloseCutShortByACrashIsNotAppendedTwice) {
    // The machine went down after November and December were appended, before the stamp
    // moved on: the next run appends only what is missing.
    Visit("JOE SMITH", {11, 20, 1994}, 70, 1);
    std::string done = EncodeHallOfFameRecord({MonthLabel(11, 94), "JOE SMITH", 70}) +
                       EncodeHallOfFameRecord({MonthLabel(12, 94), kNoWinner, 0});
    WriteFile(kHallOfFameFile, done);
    // The stamp still says 11/94, so three months are due by February. Two are already on file,
    // which leaves January alone to be added.
    Visit("ANN LEE", {2, 3, 1995}, 5, 1);
    EXPECT_EQ(ReadFile(kHallOfFameFile),
              done + EncodeHallOfFameRecord({MonthLabel(1, 95), kNoWinner, 0}));
    // The crash came before the player file was cleared, so this run has to finish that part of
    // the close as well.
    ASSERT_EQ(Players().size(), 1u);
    EXPECT_EQ(TrimRight(Players()[0].name), "ANN LEE");
}

}  // namespace
}  // namespace ruf::test
