/*
 * Checks the top-ten list and its two bulletin files on disk, then the screens that show scores
 * and instructions. The list tests write a data file, run UpdateTopTen and mostly load the result
 * again, so that what is compared has been through both the writer and the loader. The screen
 * tests answer the door's prompts from an idle hook, which also keeps a picture of the caller's
 * screen at each prompt. Input and expected values come from the same small helpers, so a change
 * of file layout has to be made there too.
 */
#include "game/bulletins.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "game/data_lock.h"
#include "game/hall_of_fame.h"
#include "game/record_formats.h"
#include "game/top_ten.h"
#include "platform/files.h"
#include "platform/run_time_error.h"
#include "screen/display.h"
#include "support/raised_error.h"
#include "support/records_fixture.h"

namespace ruf::test {
namespace {

using Entries = std::vector<TopTenEntry>;

// The listed entries, the rest of the ten as the game first creates them.
Entries List(Entries top) {
    while (top.size() < 10) top.push_back({0, "NO NAME"});
    return top;
}

// Lays out the data file: the plain bulletin's path on the first line, then one "score,name" line
// for each entry, all ended by CR LF. A list of ten gives 11 lines.
std::string DataFile(const Entries& entries, const std::string& path = "RUF.BLT") {
    std::string text = path + "\r\n";
    for (const TopTenEntry& e : entries) text += std::to_string(e.score) + "," + e.name + "\r\n";
    return text;
}

class Bulletins : public RecordsFixture {
  protected:
    // Replaces the list in memory with the one on disk, so a comparison fails if an update was
    // made but not saved.
    Entries Listed() {
        LoadTopTen(session, game);  // as the next session finds the file
        return Entries(game.topTen.entries.begin(), game.topTen.entries.end());
    }
};

void ExpectEntries(const Entries& actual, const Entries& expected, const std::string& label) {
    // The sizes must agree before the loop indexes both lists. A failed ASSERT leaves just this
    // helper; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size()) << label;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].score, expected[i].score) << label << ", entry " << i + 1;
        EXPECT_EQ(actual[i].name, expected[i].name) << label << ", entry " << i + 1;
    }
}

TEST_F(Bulletins, UpdateEntersTheCallerOnceInScoreOrder) {
    // A full list with no placeholder to give way, for the cases where somebody has to drop off
    // the end: 50 points only tie with the last entry and change nothing, 51 push it out.
    const Entries tens = List({{140, "A"},
                               {130, "B"},
                               {120, "C"},
                               {110, "D"},
                               {100, "E"},
                               {90, "F"},
                               {80, "G"},
                               {70, "H"},
                               {60, "I"},
                               {50, "J"}});
    // An entry changes when the caller's points beat it, and the caller is listed once: 480 points
    // lift the old 300 above 450 and leave no second line. A tie goes below the scores already
    // there, so 400 lands after both other 400s. Zero or negative points enter nobody. When the
    // name differs in case, the caller's own spelling replaces the listed one.
    struct Case {
        const char* label;
        bool seeded;
        Entries before;
        int32_t points;
        Entries after;
    } cases[] = {
        {"no data file", false, {}, 120, List({{120, "Joe Smith"}})},
        {"listed higher", true, List({{500, "Ann"}, {300, "Joe Smith"}}), 200,
         List({{500, "Ann"}, {300, "Joe Smith"}})},
        {"listed equal", true, List({{300, "Joe Smith"}}), 300, List({{300, "Joe Smith"}})},
        {"improves and moves up", true,
         List({{500, "Ann"}, {450, "Cy"}, {300, "Joe Smith"}, {250, "Bob"}}), 480,
         List({{500, "Ann"}, {480, "Joe Smith"}, {450, "Cy"}, {250, "Bob"}})},
        {"improves in place", true, List({{500, "Ann"}, {300, "Joe Smith"}, {250, "Bob"}}), 400,
         List({{500, "Ann"}, {400, "Joe Smith"}, {250, "Bob"}})},
        {"equal scores go below", true, List({{500, "A"}, {400, "B"}, {400, "C"}, {300, "D"}}), 400,
         List({{500, "A"}, {400, "B"}, {400, "C"}, {400, "Joe Smith"}, {300, "D"}})},
        {"equal to the lowest of a full list", true, tens, 50, tens},
        {"above the lowest of a full list", true, tens, 51,
         List({{140, "A"},
               {130, "B"},
               {120, "C"},
               {110, "D"},
               {100, "E"},
               {90, "F"},
               {80, "G"},
               {70, "H"},
               {60, "I"},
               {51, "Joe Smith"}})},
        {"into the middle of a full list", true, tens, 95,
         List({{140, "A"},
               {130, "B"},
               {120, "C"},
               {110, "D"},
               {100, "E"},
               {95, "Joe Smith"},
               {90, "F"},
               {80, "G"},
               {70, "H"},
               {60, "I"}})},
        {"names match in any case", true, List({{200, "Ann"}, {100, "joe smith"}}), 150,
         List({{200, "Ann"}, {150, "Joe Smith"}})},
        {"nothing scored", false, {}, 0, List({})},
        {"a lost day", false, {}, -40, List({})},
    };
    for (const Case& c : cases) {
        // Each case starts without the file the one before it saved; unseeded cases thus test a
        // door that has no data file yet.
        std::filesystem::remove("RUF.BUL");
        if (c.seeded) WriteFile("RUF.BUL", DataFile(c.before));
        UpdateTopTen(session, game, c.points);
        ExpectEntries(Listed(), c.after, c.label);
    }
}

TEST_F(Bulletins, AreWrittenInTheirExactLayouts) {
    // Fixes the clock, so that whatever the bulletins take from it agrees with the stored files on
    // any day.
    SetDate(3, 15, 1995, 14, 5);
    WriteFile("RUF.BUL", Fixture("seed_data.BUL"));
    session.caller.userName = "NOBODY";
    // A caller with 0 points enters nothing, yet all three files must still be written, so the
    // output depends on the seed data alone.
    UpdateTopTen(session, game, 0);
    EXPECT_EQ(ReadFile("RUF.BLT"), Fixture("expected_plain.BLT"));
    EXPECT_EQ(ReadFile("RUFG.BLT"), Fixture("expected_ansi.BLT"));
    EXPECT_EQ(ReadFile("RUF.BUL"), Fixture("expected_data.BUL"));
}

TEST(AnsiBulletin, NameFollowsThePlainBulletin) {
    // The G goes at the end of the name, before the extension. A name of 8 characters, the DOS
    // limit, has its last one replaced instead: BULLETIN becomes BULLETIG. Both kinds of slash end
    // the directory part, and a dot in a directory, as in bbs.d, starts no extension.
    struct Case {
        const char* plain;
        const char* ansi;
    } cases[] = {
        {"RUF.BLT", "RUFG.BLT"},
        {"ABCDEFGH.BLT", "ABCDEFGG.BLT"},
        {"C:\\BBS\\RUF.BLT", "C:\\BBS\\RUFG.BLT"},
        {"/srv/bbs.d/SCORES", "/srv/bbs.d/SCORESG"},
        {"BULLETIN", "BULLETIG"},
        {"bulletins\\TOP.TXT", "bulletins\\TOPG.TXT"},
    };
    for (const Case& c : cases) EXPECT_EQ(AnsiBulletinName(c.plain), c.ansi) << c.plain;
}

TEST_F(Bulletins, GoToTheDirectoryTheDataFileNames) {
    std::filesystem::create_directory("boards");
    WriteFile("RUF.BUL", DataFile(List({{10, "Ann"}}), "boards\\RUF.BLT"));
    UpdateTopTen(session, game, 20);
    // The backslash in the data file's path has to act as a directory separator here, or a file
    // with a backslash in its name would appear instead.
    EXPECT_NE(ReadFile("boards/RUF.BLT").find("Joe Smith"), std::string::npos);
    EXPECT_NE(ReadFile("boards/RUFG.BLT").find("Joe Smith"), std::string::npos);
    EXPECT_FALSE(Exists("RUF.BLT"));
    EXPECT_FALSE(Exists("RUFG.BLT"));
    // The path is saved as it was spelled, not in the form used to open the files.
    EXPECT_EQ(ReadTextLines("RUF.BUL")[0], "boards\\RUF.BLT");
}

TEST_F(Bulletins, ANearlyEmptyDataFileStartsAfresh) {
    WriteFile("RUF.BUL", "RUF.BLT\r\n");  // 9 bytes
    UpdateTopTen(session, game, 120);
    ExpectEntries(Listed(), List({{120, "Joe Smith"}}), "after a 9-byte file");
    EXPECT_EQ(game.topTen.bulletinPath, "RUF.BLT");
}

TEST_F(Bulletins, GarbageLinesReadAsWhatIsWhole) {
    // Eleven lines, so the file counts as complete. A score that is no number reads as 0, and 12.6
    // is rounded to 13. The name is all that follows the first comma, further commas included. A
    // line without a comma gives 0 and no name, even when it is a number such as 77.
    WriteFile("RUF.BUL",
              "RUF.BLT\r\nabc,Ann\r\nno comma here\r\n 12.6 ,Cy, the third\r\n77\r\n"
              "-3,Dee\r\n0,NO NAME\r\n0,NO NAME\r\n0,NO NAME\r\n0,NO NAME\r\n"
              "0,NO NAME\r\n");
    session.caller.userName = "NOBODY";
    // Negative points add no entry, so the list comes back in the file's order: 13 stays third,
    // below two zeros.
    UpdateTopTen(session, game, -10);
    ExpectEntries(Listed(),
                  {{0, "Ann"},
                   {0, ""},
                   {13, "Cy, the third"},
                   {0, ""},
                   {-3, "Dee"},
                   {0, "NO NAME"},
                   {0, "NO NAME"},
                   {0, "NO NAME"},
                   {0, "NO NAME"},
                   {0, "NO NAME"}},
                  "garbage");
    EXPECT_TRUE(platform().notices.empty()) << "lines the system reads are no damage";
}

// A damaged data file is read as its whole entries, best first as they stood, with fresh
// ones after them; the session goes on and the rebuild is noted on standard error.
TEST_F(Bulletins, ADamagedDataFileIsRebuiltFromItsWholeEntries) {
    std::string overflowing = DataFile(List({{500, "Ann"}, {450, "Cy"}, {400, "Bob"}}));
    // 99999999999 is past 2147483647, the largest 32-bit score. That entry alone is dropped; those
    // before and after it are kept.
    overflowing.replace(overflowing.find("450"), 3, "99999999999");
    // The damage text is compared word for word as part of the notice; two faults in one file are
    // joined by a comma, as in the last case. That case gives its length, 18, because the data
    // holds NUL bytes, at which a plain literal would be cut off.
    struct Case {
        const char* label;
        std::string data;
        const char* damage;
        Entries after;
    } cases[] = {
        {"fewer than 11 lines", "RUF.BLT\r\n500,Ann\r\n400,Bob\r\n", "fewer than 11 lines",
         List({{900, "Joe Smith"}, {500, "Ann"}, {400, "Bob"}})},
        {"a score beyond 32 bits", overflowing, "a score beyond 32 bits",
         List({{900, "Joe Smith"}, {500, "Ann"}, {400, "Bob"}})},
        {"no bulletin path", DataFile(List({{500, "Ann"}}), ""), "no usable bulletin path",
         List({{900, "Joe Smith"}, {500, "Ann"}})},
        {"junk",
         std::string("\x7F\x00"
                     "ELF\x02\x01\r\n\x1B[2J\xFF\x00,\r\n",
                     18),
         "no usable bulletin path, fewer than 11 lines", List({{900, "Joe Smith"}})},
    };
    // Nothing before that comma is a number and nothing follows it, which gives score 0 and an
    // empty name. The caller's 900 goes above it, so it stands at index 1.
    cases[3].after[1] = {0, ""};  // the one line with a comma reads as an entry
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this, the bulletin of the previous case would satisfy the check for the caller's
        // name below.
        std::filesystem::remove("RUF.BLT");
        WriteFile("RUF.BUL", c.data);
        platform().notices.clear();
        UpdateTopTen(session, game, 900);
        // Stops the test before notices[0] is read from an empty list.
        ASSERT_EQ(platform().notices.size(), 1u);
        EXPECT_EQ(platform().notices[0], std::string("RUF.BUL was damaged (") + c.damage +
                                             "): rebuilt from its whole entries");
        std::vector<std::string> lines = ReadTextLines("RUF.BUL");
        ASSERT_EQ(lines.size(), 11u);
        // Holds for the cases without a usable path as well: they fall back to the default name.
        EXPECT_EQ(lines[0], "RUF.BLT");
        EXPECT_NE(ReadFile("RUF.BLT").find("Joe Smith"), std::string::npos);
        // Drops the notice of the rebuild, so that the check after Listed() sees only what loading
        // the new file reports.
        platform().notices.clear();
        ExpectEntries(Listed(), c.after, c.label);
        EXPECT_TRUE(platform().notices.empty()) << "the rewritten file is whole";
    }
}

TEST_F(Bulletins, ABulletinDirectoryThatIsNotThereEndsWithTheSystemsErrorAndLosesNothing) {
    // The directory is never created, so the bulletins cannot be written. The data file must then
    // keep its old bytes, although the caller's 900 points would have led the list.
    const std::string data = DataFile(List({{500, "Ann"}}), "nowhere/RUF.BLT");
    WriteFile("RUF.BUL", data);
    RunTimeError error = RaisedError([this] { UpdateTopTen(session, game, 900); });
    EXPECT_EQ(error.number, errors::kFileNotFound);
    EXPECT_NE(error.line, 0);
    EXPECT_EQ(ReadFile("RUF.BUL"), data);
    EXPECT_FALSE(Exists("RUF.BLT"));
    EXPECT_FALSE(Exists("RUFG.BLT"));
    // Looks for any other file the failed update left in the directory. The lock file may stay, as
    // it belongs to the locking and not to the update.
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        if (entry.path().filename() == kDataLockFile) continue;
        EXPECT_EQ(entry.path().filename(), "RUF.BUL") << "left behind";
    }
}

// --- The screens ----------------------------------------------------------------------

class ScoreScreens : public RecordsFixture {
  protected:
    // The hook is set after the base SetUp. Whenever the door idles, it first records the screen
    // and then types Enter, so a test never hangs at a prompt and the number of pictures is the
    // number of prompts.
    void SetUp() override {
        RecordsFixture::SetUp();
        platform().onIdle = [this] {
            prompts.push_back(harness.CallerScreen());
            platform().line.Type("\r");
        };
    }

    // The line expected for record i. Months follow one another from i = 1, which is month 2 of
    // year 90; i = 12 is month 1 of year 91. It must use the same formula as WriteHallOfFame.
    static std::string MonthLine(int i) {
        return MonthLabel(i % 12 + 1, 90 + i / 12) + "  " +
               FixedText("WINNER " + std::to_string(i), 30) + NumberText(i * 10);
    }

    void WriteHallOfFame(int months) {
        std::string bytes;
        for (int i = 1; i <= months; ++i)
            bytes += EncodeHallOfFameRecord(
                {MonthLabel(i % 12 + 1, 90 + i / 12), "WINNER " + std::to_string(i), i * 10});
        WriteFile(kHallOfFameFile, bytes);
    }

    // Searches the raw bytes sent since sent() was last cleared, so text already wiped from the
    // screen is found too.
    bool Sent(const std::string& text) { return sent().find(text) != std::string::npos; }

    std::vector<LocalScreen> prompts;  // the caller's screen at each press-Enter prompt
};

TEST_F(ScoreScreens, HallOfFamePagesAfterRow22) {
    WriteHallOfFame(25);
    ClearScreen(session, 0);
    ShowHallOfFame(session);
    // 25 records need two pages: rows 4 to 22 hold 19, and the other 6 follow after the first
    // prompt.
    ASSERT_EQ(prompts.size(), 2u);

    const LocalScreen& first = prompts[0];
    EXPECT_EQ(Trim(first.RowText(1)), "Test BBS");
    EXPECT_EQ(first.RowText(2).substr(31, 16), "RUF HALL OF FAME");
    EXPECT_EQ(first.RowText(3).substr(13, 52), std::string(52, '\xCD'));
    EXPECT_EQ(first.At(4, 15).attr, 0x0B) << "light cyan on black";
    // Record i is on row i + 3; offset 14 is column 15, where the line begins.
    for (int i = 1; i <= 19; ++i)
        EXPECT_EQ(first.RowText(i + 3).substr(14, MonthLine(i).size()), MonthLine(i));
    EXPECT_NE(first.RowText(23).find("Press (ENTER) to Continue"), std::string::npos);

    const LocalScreen& second = prompts[1];
    // The second page has no heading: its row 1 is blank and record 20 opens it on row 2, so
    // record 25 is on row 7.
    EXPECT_EQ(Trim(second.RowText(1)), "");
    for (int i = 20; i <= 25; ++i)
        EXPECT_EQ(second.RowText(i - 18).substr(14, MonthLine(i).size()), MonthLine(i));
    EXPECT_EQ(Trim(second.RowText(8)), "");
}

TEST_F(ScoreScreens, AnEmptyHallOfFameShowsItsHeadingAndOnePrompt) {
    ClearScreen(session, 0);
    ShowHallOfFame(session);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].RowText(2).substr(31, 16), "RUF HALL OF FAME");
    EXPECT_EQ(Trim(prompts[0].RowText(4)), "");
    // No file was written beforehand, so showing the empty list is what created it.
    EXPECT_TRUE(Exists(kHallOfFameFile));
}

TEST_F(ScoreScreens, TopScoresShowTheDoorsAnsiBulletinAndTheHallOfFameOnRequest) {
    // The name the ANSI bulletin gets when the plain one is RUF.BLT.
    WriteFile("RUFG.BLT", "FROM THE DOOR DIRECTORY\r\n");
    for (const char* setting : {"Y", "y", "n", ""}) {
        game.settings.showHallOfFameOnTopScores = setting;
        // Otherwise the heading sent for "Y" would still be found when "n" and the empty setting
        // are checked.
        sent().clear();
        ShowTopScores(session, game);
        EXPECT_TRUE(Sent("FROM THE DOOR DIRECTORY")) << setting;
        EXPECT_EQ(Sent("RUF HALL OF FAME"), UpperCase(setting) == "Y") << setting;
    }
}

TEST_F(ScoreScreens, InstructionsSendBothScreensAndGoOnWithoutThem) {
    WriteFile("INSTR1.RUF", "\x1b[2JFIRST PAGE\r\n\x1a");
    WriteFile("INSTR2.RUF", "\x1b[2JSECOND PAGE\r\n\x1a");
    ShowInstructions(session);
    size_t first = sent().find("FIRST PAGE");
    EXPECT_NE(first, std::string::npos);
    // Searching from the first page's position proves the order of the pages, not just that both
    // were sent.
    EXPECT_NE(sent().find("SECOND PAGE", first), std::string::npos);
    EXPECT_EQ(prompts.size(), 2u);

    std::filesystem::remove("INSTR2.RUF");
    // Makes sure that the first page found below comes from the second run, where the missing file
    // gives a message and no error.
    sent().clear();
    ShowInstructions(session);
    EXPECT_TRUE(Sent("FIRST PAGE"));
    EXPECT_TRUE(Sent("File not found!"));
}

}  // namespace
}  // namespace ruf::test
