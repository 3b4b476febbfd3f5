// Several nodes of a BBS running the door at once in one directory: each node is a process of
// its own running the game's real file steps, all started together.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

#include "game/data_lock.h"
#include "game/game_session.h"
#include "game/records.h"
#include "game/top_ten.h"
#include "platform/files.h"
#include "platform/run_time_error.h"
#include "session/session.h"
#include "support/file_text.h"
#include "support/forked_child.h"
#include "support/player_records.h"
#include "support/raised_error.h"
#include "support/records_fixture.h"

namespace ruf::test {
namespace {

constexpr int kNodes = 8;
constexpr int kCallersPerNode = 4;
constexpr int kRounds = 3;
constexpr int16_t kGamesPerDay = 10;  // more than the newcomer's sessions
constexpr char kToday[] = "03-15-1995";

std::string CallerName(int node, int caller) {
    return "CALLER " + std::to_string(node * kCallersPerNode + caller);
}

// Distinct per caller and session, so the top ten has one right order.
int32_t Score(int node, int caller, int round) {
    return (node * kCallersPerNode + caller) * 7 + round + 1;
}

// One session from the calendar check to the saved record and the updated top ten.
void PlaySession(DoorSession& session, const std::string& name, int32_t won) {
    GameSession game;  // each session its own, as each node's process has
    game.gamesLeft = kGamesPerDay;
    game.currentMonth = 3;
    game.currentYear = 95;
    session.caller.userName = name;
    PrepareHallOfFameBuffer(game);
    MonthlyMaintenance(session, game);
    if (PlaceCaller(session, game, name, kToday) == CallerVisit::kNoGamesLeft)
        throw std::runtime_error("refused");
    game.points += won;
    --game.gamesLeft;
    SaveCallerRecord(session, game);
    UpdateTopTen(session, game, game.points);
}

class Nodes : public RecordsFixture {
  protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        SetDate(3, 15, 1995);
    }
};

TEST_F(Nodes, PlayingAtOnceKeepEveryCallerEveryScoreAndCloseTheMonthOnce) {
    // February's players are still on file: the first node of March closes the month.
    WriteFile(kMonthStampFile, EncodeStampValue(2) + EncodeStampValue(95));
    WriteFile(kPlayerFile, EncodeUserRecord({"OLD WINNER", "02-27-1995", 0, 999, 999}) +
                               EncodeUserRecord({"OLD SECOND", "02-28-1995", 0, 500, 500}));

    Signal start;
    std::vector<pid_t> nodes;
    for (int node = 0; node < kNodes; ++node) {
        nodes.push_back(ForkChild([&, node] {
            if (!start.Await()) return 1;
            // Every node's first caller of the day is the same newcomer, at the same moment.
            PlaySession(session, "SAME NEWCOMER", 1);
            for (int round = 0; round < kRounds; ++round)
                for (int caller = 0; caller < kCallersPerNode; ++caller)
                    PlaySession(session, CallerName(node, caller), Score(node, caller, round));
            return 0;
        }));
    }
    for (int node = 0; node < kNodes; ++node) start.Raise();
    for (pid_t node : nodes) EXPECT_EQ(WaitChild(node), 0);

    std::vector<HallOfFameRecord> months = HallOfFameRecords(FileText(kHallOfFameFile));
    ASSERT_EQ(months.size(), 1u) << "February closed more than once";
    const HallOfFameRecord& february = months[0];
    EXPECT_EQ(february.monthLabel, MonthLabel(2, 95));
    EXPECT_EQ(TrimRight(february.winnerName), "OLD WINNER");
    EXPECT_EQ(february.winnerPoints, 999);

    std::map<std::string, UserRecord> players;
    EXPECT_EQ(FileSize(kPlayerFile) % UserRecord::kLength, 0);
    for (const UserRecord& player : PlayerRecords(FileText(kPlayerFile))) {
        EXPECT_TRUE(players.emplace(TrimRight(player.name), player).second)
            << TrimRight(player.name) << " has two records";
    }
    EXPECT_EQ(players.size(), static_cast<size_t>(kNodes * kCallersPerNode + 1));
    EXPECT_EQ(players.count("OLD WINNER"), 0u) << "February's players stayed";
    ASSERT_EQ(players.count("SAME NEWCOMER"), 1u);

    std::vector<std::pair<int32_t, std::string>> expectedTop;
    for (int node = 0; node < kNodes; ++node) {
        for (int caller = 0; caller < kCallersPerNode; ++caller) {
            std::string name = CallerName(node, caller);
            int32_t points = 0;
            for (int round = 0; round < kRounds; ++round) points += Score(node, caller, round);
            ASSERT_EQ(players.count(name), 1u) << name << " lost";
            const UserRecord& player = players[name];
            EXPECT_EQ(player.gamesLeft, kGamesPerDay - kRounds) << name;
            EXPECT_EQ(player.points, points) << name;
            EXPECT_EQ(player.bestPoints, points) << name;
            expectedTop.push_back({points, name});
        }
    }
    std::sort(expectedTop.rbegin(), expectedTop.rend());
    LoadTopTen(session, game);
    for (size_t i = 0; i < game.topTen.entries.size(); ++i) {
        EXPECT_EQ(game.topTen.entries[i].score, expectedTop[i].first) << "entry " << i + 1;
        EXPECT_EQ(UpperCase(game.topTen.entries[i].name), expectedTop[i].second)
            << "entry " << i + 1;
    }
}

TEST_F(Nodes, ANodeStuckHoldingTheLockIsReportedAndNothingIsWritten) {
    Signal held;
    pid_t stuck = ForkChild([&]() -> int {
        FileLock lock = LockDataFiles(session, 0);
        held.Raise();
        for (;;) ::pause();
    });
    ASSERT_TRUE(held.Await());
    game.gamesLeft = kGamesPerDay;
    const RunTimeError error =
        RaisedError([this] { PlaceCaller(session, game, "JOE SMITH", kToday); });
    EXPECT_EQ(error.number, errors::kPermissionDenied);
    EXPECT_EQ(error.line, 210);
    ::kill(stuck, SIGKILL);
    WaitChild(stuck);
    EXPECT_FALSE(Exists(kPlayerFile));
    EXPECT_EQ(game.callerRecordNumber, 0);
}

}  // namespace
}  // namespace ruf::test
