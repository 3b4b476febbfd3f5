// Whole calls of a caller whose BBS writes a DOOR.SYS. Every call is a fresh run of the
// program on the door's directory, with a scripted caller who reads the prompts off the
// screen and plays legally: the record from call to call and day to day, the ways the
// framework ends a call in the middle of a game, and the refusals before the first game.
#include "session/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/deck.h"
#include "game/game_session.h"
#include "game/play.h"
#include "game/record_formats.h"
#include "game/turn_flags.h"
#include "platform/files.h"
#include "session/program_end.h"
#include "support/harness.h"
#include "support/pcboard_files.h"
#include "support/player_records.h"

namespace ruf::test {
namespace {

// What the caller does from the first command prompt of a game of the call on.
enum class Turn {
    kPlay,            // plays legally on
    kQuit,            // "+"
    kIdle,            // types nothing more
    kHangUpWaiting,   // hangs up three seconds into the prompt
    kHangUpInOutput,  // draws, passes, and hangs up while the computer plays
};

struct Script {
    bool answersProbe = true;
    int64_t introReadMs = 0;  // how long the caller reads the introduction before Enter
    int actFromGame = 1;      // the game of this call in which the caller turns to `act`
    Turn act = Turn::kQuit;
};

size_t Count(const std::string& text, const std::string& word) {
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

// The caller at the far end of the test line, answering whenever the door waits for a key.
class Caller {
  public:
    Caller(DoorHarness& harness, const Script& script) : harness_(harness), script_(script) {}

    void Answer() {
        if (stopped_ || harness_.platform.NowMs() < enterAtMs_) return;
        // The door asks for the character set: a CP437 terminal draws three glyphs.
        if (harness_.platform.line.sent.ends_with("\xEF\xBB\xBF\x1b[6n")) return Type("\x1b[12;4R");
        // The ANSI probe: the terminal's own answer is on its way (or never comes).
        if (harness_.platform.line.sent.ends_with("\x1b[6n")) return;
        const LocalScreen& screen = harness_.platform.screen;
        const std::string prompt = screen.RowText(21).substr(19, 25);
        if (screen.RowText(23).find("Press (ENTER)") != std::string::npos) {
            if (enterAtMs_ < 0) {  // the first prompt is the introduction's
                enterAtMs_ = harness_.platform.NowMs() + script_.introReadMs;
                return harness_.platform.line.Type("\r", enterAtMs_);
            }
            return Type("\r");
        }
        // The error report waits for the sysop, not the caller.
        if (screen.RowText(20).find("Aborting") != std::string::npos) return;
        if (prompt.starts_with("Enter Command")) return Command();
        if (prompt.starts_with("Which One?")) return Type(KeyOfSlot(LegalSlots().front()));
        if (prompt.starts_with("Choose The Play Color")) return Type("R");
        if (prompt.starts_with("Play this card now?")) {
            if (hangUpAfterDraw_) {
                harness_.platform.line.DropCarrierAt(harness_.platform.NowMs() + 500);
                stopped_ = true;
                return Type("N");
            }
            return Type(IsLegalPlay(harness_.game, harness_.game.turn.lastDrawnSlot) ? "Y" : "N");
        }
        ADD_FAILURE() << "no prompt on the screen: [" << prompt << "]";
        throw ProgramEnd{97};
    }

  private:
    void Type(const std::string& key) { harness_.platform.line.Type(key); }

    std::vector<int> LegalSlots() const {
        std::vector<int> slots;
        for (int slot = 1; slot <= kShownSlots; ++slot)
            if (harness_.game.table.playerHand[slot].colour != cards::kEmpty &&
                IsLegalPlay(harness_.game, slot))
                slots.push_back(slot);
        return slots;
    }

  public:
    // The side panel's counters as the first command prompt of the call showed them.
    std::string firstGamesLeft;
    std::string firstPoints;

  private:
    void Command() {
        if (firstGamesLeft.empty()) {
            const LocalScreen& screen = harness_.platform.screen;
            firstGamesLeft = screen.RowText(2).substr(74, 3);
            firstPoints = screen.RowText(4).substr(66, 8);
        }
        // Every game that ends shows its points once.
        const int game = static_cast<int>(Count(harness_.platform.line.sent, " Points!")) + 1;
        const Turn act = game >= script_.actFromGame ? script_.act : Turn::kPlay;
        switch (act) {
            case Turn::kPlay:
                return Type(LegalSlots().empty() ? "=" : "Y");
            case Turn::kQuit:
                return Type("+");
            case Turn::kIdle:
                stopped_ = true;
                return;
            case Turn::kHangUpWaiting:
                harness_.platform.line.DropCarrierAt(harness_.platform.NowMs() + 3000);
                stopped_ = true;
                return;
            case Turn::kHangUpInOutput:
                hangUpAfterDraw_ = true;
                return Type("=");
        }
    }

    DoorHarness& harness_;
    Script script_;
    bool stopped_ = false;
    int64_t enterAtMs_ = -1;
    bool hangUpAfterDraw_ = false;
};

struct CallResult {
    int exitCode = -1;
    std::string sent;         // every byte the caller received
    std::string seenLocally;  // the sysop's screen before every wait and at the end
    std::string errorOutput;  // the door's standard error
    std::string doorSys;      // the drop file as the door left it
    std::map<std::string, std::string> files;  // the directory as the call left it
    int16_t minutesLeft = 0;                   // at the exit
    int16_t gamesPerDay = 0;                   // as the game read its settings
    int16_t minutesAllowed = 0;                // as the drop file gave them
    std::string firstGamesLeft, firstPoints;   // the counters at the first command prompt
    std::vector<std::string> logged;           // the door's standard error
};

class Calls : public ::testing::Test {
  protected:
    // One call of `name` at that moment; the door's directory carries over between calls,
    // the BBS writes a fresh DOOR.SYS for each.
    CallResult Call(const std::string& name, const LocalTime& when, const Script& script,
                    int minutes = 600, const std::string& commandLine = "RUF.CFG",
                    const std::function<void(DoorHarness&)>& prepare = {}) {
        DoorHarness harness;
        harness.PutFiles(directory_);
        harness.WriteFile("RUF.CFG", Config("DOOR.SYS"));
        harness.WriteFile("DOOR.SYS", DoorSys(name, minutes));
        harness.platform.SetStart(when);
        SeedCardPick(harness.game, static_cast<uint32_t>(++calls_ * 7919));
        // The terminal answers the door's cursor-position query.
        if (script.answersProbe) harness.platform.line.Type("\x1b[12;40R", 100);
        harness.platform.recordSeenLocally = true;
        if (prepare) prepare(harness);
        Caller caller(harness, script);
        harness.platform.onIdle = [&] { caller.Answer(); };

        CallResult result;
        result.exitCode = harness.Run(commandLine);
        result.sent = harness.platform.line.sent;
        result.seenLocally = harness.platform.seenLocally + harness.LocalText();
        result.errorOutput = harness.platform.ErrorOutput();
        result.doorSys = harness.ReadFile("DOOR.SYS");
        result.files = harness.Files();
        result.minutesLeft = harness.door.session.time.minutesLeft;
        result.minutesAllowed = harness.door.session.time.minutesAllowed;
        result.gamesPerDay = harness.game.settings.gamesPerDay;
        result.firstGamesLeft = caller.firstGamesLeft;
        result.firstPoints = caller.firstPoints;
        result.logged = harness.platform.notices;
        directory_ = harness.Files();
        directory_.erase("DOOR.SYS");
        return result;
    }

    // The configuration naming this drop file; GTUSER.BBS takes two more lines before the
    // game's fields.
    std::string Config(const std::string& dropFile, const std::string& gtuserLines = "") const {
        return dropFile + "\r\nTest BBS\r\nSam\r\nSysop\r\n" + gtuserLines +
               "reserved\r\nN\r\nN\r\n" + gamesPerDay + "\r\nN\r\nNONE\r\n";
    }

    // The sample DOOR.SYS with this caller, a remote line and these minutes.
    static std::string DoorSys(const std::string& name, int minutes) {
        std::vector<std::string> lines =
            SplitLines(ReadFileAt(std::string(RUF_TEST_DATA) + "/dropfiles/DOOR.SYS"));
        lines[9] = name;
        lines[18] = std::to_string(minutes);
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        return text;
    }

    static std::string ReadFileAt(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::vector<UserRecord> Players() const {
        auto file = directory_.find(kPlayerFile);
        return file == directory_.end() ? std::vector<UserRecord>{} : PlayerRecords(file->second);
    }

    std::string File(const std::string& name) const {
        auto file = directory_.find(name);
        return file == directory_.end() ? "" : file->second;
    }

    // The sum of the game results the caller was shown.
    static int32_t PointsShown(const std::string& sent) {
        int32_t points = 0;
        for (const char* word : {"You Win", "You Lose"}) {
            for (size_t at = sent.find(word); at != std::string::npos;
                 at = sent.find(word, at + 1)) {
                const int32_t score = static_cast<int32_t>(
                    LeadingNumber(sent.substr(at + std::string(word).size(), 12)));
                points += word[4] == 'W' ? score : -score;
            }
        }
        return points;
    }

    static std::string DoorSysLine(const std::string& doorSys, size_t line) {
        std::vector<std::string> lines = SplitLines(doorSys);
        return line <= lines.size() ? lines[line - 1] : "";
    }

    std::string gamesPerDay = "3";
    std::map<std::string, std::string> directory_;
    int calls_ = 0;
};

const LocalTime kMonday{1995, 3, 13, 10, 0, 0};
const LocalTime kMondayLater{1995, 3, 13, 15, 0, 0};
const LocalTime kMondayEvening{1995, 3, 13, 20, 0, 0};
const LocalTime kTuesday{1995, 3, 14, 9, 0, 0};

TEST_F(Calls, ACallerDayByDay) {
    // Monday: one whole game, then "+" in the second, which counts as played.
    CallResult first = Call("JOE SMITH", kMonday, {.actFromGame = 2, .act = Turn::kQuit});
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(Count(first.sent, " Points!"), 1u);
    EXPECT_NE(first.sent.find("UPDATING HIGH SCORES..."), std::string::npos);
    EXPECT_EQ(first.sent.find("Thank you for using"), std::string::npos);
    EXPECT_EQ(DoorSysLine(first.doorSys, 19), std::to_string(first.minutesLeft));
    std::vector<UserRecord> players = Players();
    ASSERT_EQ(players.size(), 1u);
    const int32_t monday = PointsShown(first.sent);
    EXPECT_EQ(players[0].name, FixedText("JOE SMITH", 30));
    EXPECT_EQ(players[0].lastPlayed, "03-13-1995");
    EXPECT_EQ(players[0].gamesLeft, 1);
    EXPECT_EQ(players[0].points, monday);
    EXPECT_EQ(players[0].bestPoints, std::max(monday, 0));
    EXPECT_NE(File("RUF.BLT").find("RUF Top Ten Scores"), std::string::npos);

    // Back the same afternoon: the day's last game, with the morning's points.
    CallResult second = Call("Joe Smith", kMondayLater, {.actFromGame = 2, .act = Turn::kQuit});
    EXPECT_NE(second.sent.find("WELCOME BACK!! "), std::string::npos);
    EXPECT_EQ(second.firstGamesLeft, " 1 ");
    EXPECT_EQ(Trim(second.firstPoints), Trim(NumberText(monday)));
    const size_t noGames = second.sent.find("SORRY, NO GAMES LEFT...");
    ASSERT_NE(noGames, std::string::npos);
    EXPECT_EQ(second.sent.find("Enter Command", noGames), std::string::npos)
        << "no command prompt after the last game";
    EXPECT_NE(second.sent.find("UPDATING HIGH SCORES...", noGames), std::string::npos);
    players = Players();
    ASSERT_EQ(players.size(), 1u) << "the name in other letter case is the same caller";
    const int32_t monday2 = monday + PointsShown(second.sent);
    EXPECT_EQ(players[0].gamesLeft, 0);
    EXPECT_EQ(players[0].points, monday2);
    EXPECT_EQ(players[0].bestPoints, std::max(monday2, std::max(monday, 0)));

    // Once more on Monday: refused before any game, nothing written.
    const std::string before = File(kPlayerFile);
    CallResult third = Call("JOE SMITH", kMondayEvening, {});
    EXPECT_EQ(third.exitCode, 0);
    EXPECT_NE(third.sent.find("YOU CAN PLAY AGAIN TOMORROW.."), std::string::npos);
    EXPECT_NE(third.sent.find("Thank you for using"), std::string::npos);
    EXPECT_EQ(third.sent.find("Enter Command"), std::string::npos);
    EXPECT_EQ(File(kPlayerFile), before);
    EXPECT_EQ(DoorSysLine(third.doorSys, 19), std::to_string(third.minutesLeft));

    // Tuesday: a new allowance from 0 points, no greeting; the best day stays.
    CallResult fourth = Call("JOE SMITH", kTuesday, {.actFromGame = 1, .act = Turn::kQuit});
    EXPECT_EQ(fourth.sent.find("WELCOME BACK"), std::string::npos);
    EXPECT_EQ(fourth.firstGamesLeft, " 3 ");
    EXPECT_EQ(Trim(fourth.firstPoints), "0");
    players = Players();
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].lastPlayed, "03-14-1995");
    EXPECT_EQ(players[0].gamesLeft, 2);
    EXPECT_EQ(players[0].points, 0);
    EXPECT_EQ(players[0].bestPoints, std::max(monday2, std::max(monday, 0)));
}

TEST_F(Calls, TheDateIsTakenAfterTheIntroduction) {
    Call("JOE SMITH", {1995, 3, 31, 20, 0, 0}, {.actFromGame = 2, .act = Turn::kQuit});
    const int32_t march = std::max(Players().at(0).bestPoints, 0);

    // Started a minute before midnight, the introduction read into April: the new month.
    CallResult late = Call("JOE SMITH", {1995, 3, 31, 23, 59, 0}, {.introReadMs = 90000});
    EXPECT_NE(late.sent.find("Performing Hall Of Fame Maintenance.."), std::string::npos);
    const std::string hallOfFame = File(kHallOfFameFile);
    ASSERT_EQ(hallOfFame.size(), size_t{HallOfFameRecord::kLength});
    const HallOfFameRecord winner = DecodeHallOfFameRecord(hallOfFame);
    EXPECT_EQ(winner.monthLabel, " 3/95 ");
    EXPECT_EQ(TrimRight(winner.winnerName), march > 0 ? "JOE SMITH" : kNoWinner);
    EXPECT_EQ(winner.winnerPoints, march);
    std::vector<UserRecord> players = Players();
    ASSERT_EQ(players.size(), 1u) << "March's players went with the month";
    EXPECT_EQ(players[0].lastPlayed, "04-01-1995");
    EXPECT_EQ(players[0].gamesLeft, 2);
    EXPECT_EQ(File(kMonthStampFile).substr(0, 4), std::string("\x00\x00\x80\x40", 4));
}

// The call ends without the game's own end: the record holds the session's games, the game
// in play counting as played, and its points; the top ten and bulletins are brought up to
// date; none of the end's screens is shown.
TEST_F(Calls, TheFrameworkEndingACallSavesTheGamesAndPointsSoFar) {
    struct Case {
        const char* what;
        bool returning;  // the caller played yesterday
        Turn act;
        int minutes;
        const char* callerSees;  // nullptr: the line is gone
        const char* sysopSees;
    } cases[] = {
        {"time used up, new caller", false, Turn::kPlay, 6, "Sorry, but your time has expired!",
         "Sorry, but your time has expired!"},
        {"time used up, returning", true, Turn::kPlay, 6, "Sorry, but your time has expired!",
         "Sorry, but your time has expired!"},
        {"keyboard timeout", true, Turn::kIdle, 600, "Keyboard timeout after 5.0 minutes",
         "Keyboard timeout after 5.0 minutes"},
        {"carrier lost while waiting for a key", true, Turn::kHangUpWaiting, 600, nullptr,
         "Carrier lost ... Loading Test BBS"},
        {"carrier lost while the computer plays", true, Turn::kHangUpInOutput, 600, nullptr,
         "Carrier lost ... Loading Test BBS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        directory_.clear();
        gamesPerDay = "20";
        int32_t bestBefore = 0;
        if (c.returning) {
            Call("ANN LEE", kMonday, {.actFromGame = 2, .act = Turn::kQuit});
            bestBefore = Players().at(0).bestPoints;
        }

        // Tuesday the caller finishes a game (points and games change) before the end, which
        // comes in the next game.
        CallResult call = Call("ANN LEE", kTuesday, {.actFromGame = 2, .act = c.act}, c.minutes);
        EXPECT_EQ(call.exitCode, 0);
        const size_t scored = Count(call.sent, " Points!");
        EXPECT_GE(scored, 1u) << "a game was scored before the end";
        const int32_t points = PointsShown(call.sent);
        std::vector<UserRecord> players = Players();
        ASSERT_EQ(players.size(), 1u);
        EXPECT_EQ(players[0].lastPlayed, "03-14-1995");
        EXPECT_EQ(players[0].gamesLeft, 20 - static_cast<int>(scored) - 1);
        EXPECT_EQ(players[0].points, points);
        EXPECT_EQ(players[0].bestPoints, std::max(bestBefore, points));
        EXPECT_NE(File("RUF.BLT").find("Last updated on 03-14-1995"), std::string::npos);
        EXPECT_NE(File("RUFG.BLT").find("Last updated on 03-14-1995"), std::string::npos);
        EXPECT_EQ(File("RUF.BUL").find("Ann Lee") != std::string::npos,
                  std::max(bestBefore, points) > 0)
            << File("RUF.BUL");
        EXPECT_EQ(call.sent.find("UPDATING HIGH SCORES..."), std::string::npos);
        if (c.callerSees != nullptr) {
            EXPECT_NE(call.sent.find(c.callerSees), std::string::npos);
        }
        EXPECT_NE(call.seenLocally.find(c.sysopSees), std::string::npos);
        EXPECT_EQ(DoorSysLine(call.doorSys, 10), "ANN LEE") << "DOOR.SYS written back";
        EXPECT_EQ(DoorSysLine(call.doorSys, 19), std::to_string(call.minutesLeft));
        if (c.act == Turn::kHangUpInOutput) {
            // The hang-up came while the computer's turn was on the screen, not at a prompt.
            const size_t turnShown = call.sent.rfind("Computer's Turn..");
            ASSERT_NE(turnShown, std::string::npos);
            EXPECT_EQ(call.sent.find("Enter Command", turnShown), std::string::npos);
        }
        if (c.minutes < 10) {
            EXPECT_NE(call.sent.find("Less than 5 minutes left, (Q)uit soon to save your score."),
                      std::string::npos);
        }
    }
}

TEST_F(Calls, RefusedBeforeTheFirstGame) {
    struct Case {
        const char* what;
        std::string commandLine;
        bool answersProbe;
        bool fossilUsable;
        const char* callerSees;
        const char* sysopSees;
        int exitCode;            // a caller turned away is a normal end, a line that is not
        const char* hostIsTold;  // on standard error, or nothing
    } cases[] = {
        {"a terminal without ANSI", "RUF.CFG", false, true,
         "Sorry, this game requires ANSI capability...",
         "Sorry, this game requires ANSI capability...", kExitNormal, nullptr},
        {"no connection handed over with /FD", "RUF.CFG /FD", true, false, nullptr,
         "Fossil driver not initialized!", kExitStartFailed, "standard input and output"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        directory_.clear();
        CallResult call = Call(
            "JOE SMITH", kMonday, {.answersProbe = c.answersProbe}, 600, c.commandLine,
            [&](DoorHarness& harness) { harness.platform.line.fossilUsable = c.fossilUsable; });
        EXPECT_EQ(call.exitCode, c.exitCode);
        if (c.hostIsTold == nullptr)
            EXPECT_EQ(call.errorOutput, "");
        else
            EXPECT_NE(call.errorOutput.find(c.hostIsTold), std::string::npos) << call.errorOutput;
        if (c.callerSees != nullptr) {
            EXPECT_NE(call.sent.find(c.callerSees), std::string::npos);
            EXPECT_NE(call.sent.find("Thank you for using"), std::string::npos);
        } else {
            EXPECT_TRUE(call.sent.empty());
        }
        EXPECT_NE(call.seenLocally.find(c.sysopSees), std::string::npos);
        EXPECT_EQ(DoorSysLine(call.doorSys, 10), "JOE SMITH") << "DOOR.SYS written back";
        // Nothing of the game's was read or written.
        for (const char* file : {kPlayerFile, kMonthStampFile, "RUF.BUL", "HOF.RUF"})
            EXPECT_EQ(directory_.count(file), 0u) << file;
    }
}

TEST_F(Calls, EveryDropFileKindPlaysACallAndIsWrittenBackInItsFormat) {
    using namespace pcboard;
    auto fixture = [](const char* name) {
        return ReadFileAt(std::string(RUF_TEST_DATA) + "/dropfiles/" + name);
    };
    const std::map<std::string, std::string> pcboardFiles = {
        {"PCBOARD.SYS", PcboardSys()}, {"PCBOARD.DAT", PcboardDat(119)}, {"PCBUSERS", PcbUsers()}};
    struct Case {
        std::string dropFile;  // as the configuration names it
        std::map<std::string, std::string> bbsFiles;
        std::string gtuserLines;
        std::string caller;                  // as USER.RUF keeps the name
        size_t minutesLine = 0;              // the text line that takes the minutes left
        std::string minutesSign;             // " " where the format writes a number field
        std::vector<size_t> changedLines{};  // other lines the door writes anew
    } cases[] = {
        {"DOOR.SYS", {{"DOOR.SYS", fixture("DOOR.SYS")}}, "", "JANE Q CALLER", 19, ""},
        {"callinfo.bbs", {{"callinfo.bbs", fixture("CALLINFO.BBS")}}, "", "JOHN DOE", 5, "", {9}},
        {"DORINFO1.DEF", {{"DORINFO1.DEF", fixture("DORINFO1.DEF")}}, "", "MARY SMITH", 12, " "},
        {"SFDOORS.DAT", {{"SFDOORS.DAT", fixture("SFDOORS.DAT")}}, "", "BOB JONES", 7, ""},
        {"TRIBBS.SYS", {{"TRIBBS.SYS", fixture("TRIBBS.SYS")}}, "", "SAM SYSOP", 7, ""},
        {"USERINFO.DAT",
         {{"USERINFO.DAT", fixture("USERINFO.DAT")}, {"DOOR.SYS", fixture("DOOR.SYS")}},
         "",
         "ANN USER",
         8,
         ""},
        {"GTUSER.BBS", {{"GTUSER.BBS", fixture("GTUSER.BBS")}}, "2\r\n3\r\n", "JOHN", 0, ""},
        {"PCBOARD.SYS", pcboardFiles, "", "JANE Q CALLER", 0, ""},
        {"USERS.SYS", pcboardFiles, "", "JANE Q CALLER", 0, ""},
    };
    cases[8].bbsFiles["USERS.SYS"] = UsersSys(1500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropFile);
        directory_.clear();
        // The caller reads the introduction for two minutes, so the minutes left have changed.
        CallResult call = Call("", {1995, 1, 15, 12, 0, 0}, {.introReadMs = 120000}, 600, "RUF.CFG",
                               [&](DoorHarness& harness) {
                                   harness.PutFiles(c.bbsFiles);
                                   harness.WriteFile("RUF.CFG", Config(c.dropFile, c.gtuserLines));
                               });
        EXPECT_EQ(call.exitCode, 0);
        EXPECT_NE(call.sent.find("Enter Command"), std::string::npos);
        EXPECT_NE(call.sent.find("UPDATING HIGH SCORES..."), std::string::npos);
        EXPECT_EQ(call.gamesPerDay, 3) << "the game's fields follow the framework's";
        std::vector<UserRecord> players = Players();
        ASSERT_EQ(players.size(), 1u);
        EXPECT_EQ(TrimRight(players[0].name), c.caller);

        const std::string& written = call.files[c.dropFile];
        const std::string& original = c.bbsFiles.at(c.dropFile);
        if (c.dropFile == "GTUSER.BBS") {
            EXPECT_EQ(written, original) << "never written back";
        } else if (c.minutesLine != 0) {
            const std::vector<std::string> before = SplitLines(original);
            const std::vector<std::string> after = SplitLines(written);
            ASSERT_EQ(after.size(), before.size());
            EXPECT_LT(call.minutesLeft, call.minutesAllowed);
            EXPECT_EQ(after[c.minutesLine - 1], c.minutesSign + std::to_string(call.minutesLeft));
            for (size_t line = 1; line <= after.size(); ++line) {
                const bool changes =
                    line == c.minutesLine || std::find(c.changedLines.begin(), c.changedLines.end(),
                                                       line) != c.changedLines.end();
                if (!changes) {
                    EXPECT_EQ(after[line - 1], before[line - 1]) << "line " << line;
                }
            }
        }
        if (c.bbsFiles.count("PCBOARD.SYS") != 0) {
            const std::string sys = call.files["PCBOARD.SYS"];
            ASSERT_EQ(sys.size(), 128u);
            EXPECT_EQ(static_cast<uint8_t>(sys[109]) | static_cast<uint8_t>(sys[110]) << 8,
                      call.minutesLeft);
            EXPECT_EQ(sys.substr(84, 25), c.bbsFiles.at("PCBOARD.SYS").substr(84, 25));
            const std::string users = call.files["PCBUSERS"];
            ASSERT_EQ(users.size(), size_t{kUserRecords} * 400);
            const size_t caller = (kCallerRecord - 1) * 400;
            if (c.dropFile == "PCBOARD.SYS") {
                EXPECT_TRUE(users == c.bbsFiles.at("PCBUSERS"))
                    << "the caller's record goes back as it was read";
            } else {
                EXPECT_EQ(users[caller + 98], 'Y') << "USERS.SYS's expert mode reaches the BBS";
                EXPECT_TRUE(users.substr(0, caller) == c.bbsFiles.at("PCBUSERS").substr(0, caller));
            }
        }
        if (c.dropFile == "USERS.SYS") {
            EXPECT_EQ(call.files["USERS.SYS"][39], '\x01');
        }
        if (c.dropFile == "USERINFO.DAT") {
            EXPECT_EQ(call.files["DOOR.SYS"], fixture("DOOR.SYS")) << "read, never written";
        }
    }
}

TEST_F(Calls, AConfigurationShortOfTheGameFieldsEndsBeforeAnyRecord) {
    struct Case {
        const char* gameFields;
        bool introShown;  // the first field read, the rest missing while the introduction shows
    } cases[] = {{"", false}, {"reserved\r\nN\r\nN\r\n", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameFields);
        directory_ = {{"INTRO.RUF", "Welcome to the game\r\n"}};
        CallResult call = Call("JOE SMITH", kMonday, {}, 600, "RUF.CFG", [&](DoorHarness& harness) {
            harness.WriteFile(
                "RUF.CFG", std::string("DOOR.SYS\r\nTest BBS\r\nSam\r\nSysop\r\n") + c.gameFields);
        });
        EXPECT_EQ(call.exitCode, kExitRunTimeError);
        EXPECT_NE(call.seenLocally.find("Input Past End"), std::string::npos);
        EXPECT_NE(File("GANTRY.ERR").find("ERROR #  62"), std::string::npos);
        EXPECT_NE(call.errorOutput.find("Input Past End (error 62"), std::string::npos);
        EXPECT_EQ(call.sent.find("Welcome to the game") != std::string::npos, c.introShown);
        EXPECT_EQ(call.doorSys, DoorSys("JOE SMITH", 600)) << "the drop file stays as it was";
        for (const char* file : {kPlayerFile, kMonthStampFile})
            EXPECT_EQ(directory_.count(file), 0u) << file;
    }
}

TEST_F(Calls, DamagedDataFilesLoseNothingMore) {
    const std::string earlier = EncodeUserRecord({"ANN LEE", "03-13-1995", 2, 40, 90});
    const std::string shortTopTen = "RUF.BLT\r\n 500 ,Ann Lee\r\n";
    struct Case {
        const char* label;
        std::map<std::string, std::string> files;
        const char* logged;  // what standard error says of the damage, or nothing
    } cases[] = {
        {"torn records and a nonsense stamp",
         {{kPlayerFile, earlier + std::string(30, '\xFF')},
          {kHallOfFameFile, EncodeHallOfFameRecord({" 2/95", "BOB RAY", 7}) + "torn"},
          {kMonthStampFile, std::string(256, '\x7F')}},
         nullptr},
        {"a top ten short of its lines",
         {{kPlayerFile, earlier}, {"RUF.BUL", shortTopTen}},
         "RUF.BUL was damaged (fewer than 11 lines): rebuilt from its whole entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        directory_ = c.files;
        CallResult call = Call("JOE SMITH", kMonday, {.act = Turn::kQuit});
        EXPECT_EQ(call.exitCode, kExitNormal) << "a damaged file rebuilt is no failure";
        std::vector<UserRecord> players = Players();
        ASSERT_EQ(players.size(), 2u);
        EXPECT_EQ(File(kPlayerFile).substr(0, UserRecord::kLength), earlier);
        EXPECT_EQ(TrimRight(players[1].name), "JOE SMITH") << "the caller's game is saved";
        EXPECT_EQ(players[1].gamesLeft, 2);
        EXPECT_EQ(File("GANTRY.ERR"), "");
        EXPECT_EQ(SplitLines(File("RUF.BUL")).size(), 11u);
        EXPECT_EQ(DoorSysLine(call.doorSys, 19), std::to_string(call.minutesLeft))
            << "the drop file is written back";
        if (c.logged == nullptr) {
            EXPECT_EQ(File(kHallOfFameFile).size(), 44u) << "the hall of fame as it was";
            EXPECT_TRUE(call.logged.empty());
        } else {
            EXPECT_EQ(call.logged, std::vector<std::string>{c.logged});
            // The session ends as always, with the top ten rebuilt from its whole entry.
            EXPECT_NE(File("RUF.BUL").find(" 500 ,Ann Lee"), std::string::npos) << File("RUF.BUL");
            EXPECT_NE(call.sent.find("UPDATING HIGH SCORES..."), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace ruf::test
