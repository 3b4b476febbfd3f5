// The game's four data files on fuzzed contents: the player file through a caller's visit
// and the month's close, the month stamp through the monthly maintenance, the top-ten file
// through its load and rewrite, the hall of fame through its screen.
#include <optional>
#include <string>

#include "game/game_session.h"
#include "game/hall_of_fame.h"
#include "game/record_formats.h"
#include "game/records.h"
#include "game/top_ten.h"
#include "session/session.h"
#include "support/fuzz_entries.h"
#include "support/harness.h"
#include "support/player_records.h"
#include "support/remote_call.h"

namespace ruf::test {

namespace {

// A remote call on 15 January 1995 by JOE SMITH, who presses Enter whenever the door waits.
void StartCall(DoorHarness& harness) {
    DoorSession& session = harness.door.session;
    GameSession& game = harness.game;
    StartRemoteCall(harness);
    harness.platform.onIdle = [&harness] { harness.platform.line.Type("\r"); };
    session.caller.userName = "JOE SMITH";
    session.bulletinBaseName = "RUF";
    game.gamesLeft = 2;
    game.gamesLeftText = " 2";
    game.currentMonth = 1;
    game.currentYear = 95;
    PrepareHallOfFameBuffer(game);
}

std::string Stamp(int month, int year) {
    return EncodeStampValue(month) + EncodeStampValue(year);
}

// The best day of the whole records in the player file: the month's winning score.
int32_t BestDay(const std::string& players) {
    int32_t best = 0;
    for (const UserRecord& player : PlayerRecords(players))
        best = std::max(best, player.bestPoints);
    return best;
}

bool SafeBulletinPath(const std::string& path) {
    // The sysop's own directory for the bulletins is no place for a fuzzer's files.
    return path.find_first_of("/\\") == std::string::npos;
}

bool SameList(const TopTen& a, const TopTen& b) {
    if (a.bulletinPath != b.bulletinPath) return false;
    for (size_t i = 0; i < a.entries.size(); ++i)
        if (a.entries[i].score != b.entries[i].score || a.entries[i].name != b.entries[i].name)
            return false;
    return true;
}

}  // namespace

void FuzzPlayerFile(std::string_view input) {
    DoorHarness harness;
    DoorSession& session = harness.door.session;
    GameSession& game = harness.game;
    StartCall(harness);
    const std::string before(input);
    harness.WriteFile(kPlayerFile, before);
    RunToItsEnd([&] {
        FindCaller(session, game);
        game.points = 120;
        SaveCallerRecord(session, game);
    });

    // The visit touches the caller's own record and nobody else's.
    const std::string after = harness.ReadFile(kPlayerFile);
    const size_t whole = before.size() / UserRecord::kLength;
    Require(
        game.callerRecordNumber >= 0 && static_cast<size_t>(game.callerRecordNumber) <= whole + 1,
        "the caller was placed past the end of the file");
    for (size_t n = 0; n < whole; ++n) {
        if (static_cast<int32_t>(n + 1) == game.callerRecordNumber) continue;
        const size_t at = n * UserRecord::kLength;
        Require(after.compare(at, UserRecord::kLength, before, at, UserRecord::kLength) == 0,
                "another caller's record changed");
    }

    // The month closes with the best day on file as its winner.
    const int32_t best = BestDay(after);
    harness.WriteFile(kMonthStampFile, Stamp(12, 94));
    bool closed = false;
    RunToItsEnd([&] {
        MonthlyMaintenance(session, game);
        closed = true;
    });
    if (!closed) return;
    const std::string hallOfFame = harness.ReadFile(kHallOfFameFile);
    Require(hallOfFame.size() >= HallOfFameRecord::kLength, "the month's winner was not written");
    Require(DecodeHallOfFameRecord(hallOfFame.substr(0, HallOfFameRecord::kLength)).winnerPoints ==
                best,
            "the month's winner is not the best day on file");
}

void FuzzMonthStamp(std::string_view input) {
    DoorHarness harness;
    DoorSession& session = harness.door.session;
    GameSession& game = harness.game;
    StartCall(harness);
    const std::string stamp(input);
    harness.WriteFile(kMonthStampFile, stamp);
    const std::string player = EncodeUserRecord({"JANE DOE", "12-30-1994", 0, 75, 300});
    harness.WriteFile(kPlayerFile, player);
    const std::string oldMonth = EncodeHallOfFameRecord({MonthLabel(11, 94), kNoWinner, 0});
    harness.WriteFile(kHallOfFameFile, oldMonth);
    bool passed = false;
    RunToItsEnd([&] {
        MonthlyMaintenance(session, game);
        passed = true;
    });
    if (!passed) return;

    // A stamp later than this month (its two records as the door reads them, zero-padded)
    // leaves every file as it was.
    auto record = [&](size_t number) {
        std::string bytes = stamp.size() > number * 128 ? stamp.substr(number * 128, 128) : "";
        bytes.resize(128, '\0');
        return bytes;
    };
    std::optional<int> month = DecodeStampValue(record(0), 1, 12);
    std::optional<int> year = DecodeStampValue(record(1), 0, 99);
    if (month && year && MonthsSinceStamp(1, 95, *month, *year) < 0) {
        Require(harness.ReadFile(kMonthStampFile) == stamp, "a stamp ahead of the clock changed");
        Require(harness.ReadFile(kPlayerFile) == player,
                "a stamp ahead of the clock lost a player");
        Require(harness.ReadFile(kHallOfFameFile) == oldMonth,
                "a stamp ahead of the clock changed the hall of fame");
        return;
    }

    // Whatever else the stamp held, it now holds this month, and the hall of fame only grew,
    // by at most the twelve months a stamp within the year can leave open.
    Require(harness.ReadFile(kMonthStampFile) == Stamp(1, 95), "the stamp is not this month");
    const std::string hallOfFame = harness.ReadFile(kHallOfFameFile);
    Require(hallOfFame.compare(0, oldMonth.size(), oldMonth) == 0, "an old month changed");
    Require(hallOfFame.size() <= oldMonth.size() + 12 * HallOfFameRecord::kLength,
            "more months were closed than a year holds");
}

void FuzzTopTenFile(std::string_view input) {
    DoorHarness harness;
    DoorSession& session = harness.door.session;
    GameSession& game = harness.game;
    StartCall(harness);
    harness.WriteFile(TopTenDataFileName(session), std::string(input));
    bool loaded = false;
    RunToItsEnd([&] {
        LoadTopTen(session, game);
        loaded = true;
    });
    if (!loaded || !SafeBulletinPath(game.topTen.bulletinPath)) return;

    // The rewritten file reads back as the list the door wrote.
    bool updated = false;
    RunToItsEnd([&] {
        UpdateTopTen(session, game, 120);
        updated = true;
    });
    if (!updated) return;
    const TopTen written = game.topTen;
    bool reloaded = false;
    RunToItsEnd([&] {
        LoadTopTen(session, game);
        reloaded = true;
    });
    Require(reloaded, "the rewritten top-ten file does not load");
    Require(SameList(game.topTen, written), "the rewritten top-ten file reads back differently");
}

void FuzzHallOfFameFile(std::string_view input) {
    DoorHarness harness;
    DoorSession& session = harness.door.session;
    StartCall(harness);
    harness.WriteFile(kHallOfFameFile, std::string(input));
    RunToItsEnd([&] { ShowHallOfFame(session); });
    Require(session.display.cursorRow >= 1 && session.display.cursorRow <= 23,
            "cursorRow left rows 1-23");
}

}  // namespace ruf::test
