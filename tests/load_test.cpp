// Eight nodes of a BBS run the real door at once in one door directory, session after
// session, and then all start together in a new month: afterwards every caller has one
// record with what the caller last saw, the top ten is what the records imply, and the old
// month was closed once.
#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "game/record_formats.h"
#include "platform/files.h"
#include "support/caller_bot.h"
#include "support/door_run.h"
#include "support/player_records.h"

namespace ruf::test {
namespace {

using namespace std::chrono_literals;

constexpr int kNodes = 8;
constexpr int kCallers = 2 * kNodes;  // each node serves two callers of its own
constexpr int kWinner = 5;            // the seeded best day that wins the month
constexpr int kGamesPerDay = 50;      // no session runs out of games
constexpr int kStartMs = 30000;       // the sanitizer build, eight at once, on a loaded machine
constexpr int kPromptMs = 30000;
constexpr int kExitMs = 15000;

std::string CallerName(int caller) {
    return "LOAD CALLER " + std::to_string(caller);
}

struct Panel {
    int gamesLeft = 0;
    int points = 0;
};

// The side panel as the caller reads it at a command prompt.
Panel ReadPanel(const driver::PtyCaller& caller) {
    return {static_cast<int>(LeadingNumber(caller.ScreenRow(2).substr(74))),
            static_cast<int>(LeadingNumber(caller.ScreenRow(4).substr(66)))};
}

struct SessionSeen {
    int caller = 0;
    bool finished = false;
    std::string failure;
    bool welcomedBack = false;
    Panel atStart;  // what the session took up
    Panel atQuit;   // the panel at the command prompt where the caller quit
};

struct Date {
    int year, month, day;
    bool operator==(const Date&) const = default;
};

Date Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string DateOf(Date date) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month, date.day, date.year);
    return text;
}

std::string StampOf(Date date) {
    return EncodeStampValue(date.month) + EncodeStampValue(date.year % 100);
}

// What the callers' sessions leave on file, worked out from what the callers saw.
struct Expected {
    std::map<int, UserRecord> records;
    std::map<int, int32_t> bestSession;  // the best day each caller ended a session with
};

class LoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        today = Today();
        lastMonth =
            today.month == 1 ? Date{today.year - 1, 12, 1} : Date{today.year, today.month - 1, 1};
        directory.WriteConfig(
            "", {.showComputerHand = "N", .gamesPerDay = kGamesPerDay, .showClosingScreen = "N"});
        std::string config = directory.Read("RUF.CFG");
        std::string afterDropFile = config.substr(config.find("\r\n"));
        // Each node's BBS writes its DOOR.SYS in a directory of the node's own.
        for (int node = 1; node <= kNodes; ++node) {
            std::filesystem::create_directory(directory.PathOf(NodeName(node)));
            directory.Write(NodeName(node) + ".CFG",
                            directory.PathOf(DropFile(node)) + afterDropFile);
        }
    }

    static std::string NodeName(int node) { return "NODE" + std::to_string(node); }
    static std::string DropFile(int node) { return NodeName(node) + "/DOOR.SYS"; }

    // One call on one node: in, a few moves for `playFor`, out with "+" at a command prompt.
    SessionSeen Play(int node, int caller, std::chrono::milliseconds playFor) {
        SessionSeen seen;
        seen.caller = caller;
        std::vector<std::string> lines = SplitLines(DoorSysNaming("COM1:"));
        lines[9] = CallerName(caller);
        std::string doorSys;
        for (const std::string& line : lines) doorSys += line + "\r\n";
        directory.Write(DropFile(node), doorSys);

        driver::CallerOptions options;
        options.binary = RUF_BINARY;
        options.args = {NodeName(node) + ".CFG", "/FD"};
        options.workingDirectory = directory.Path();
        driver::PtyCaller door(options);
        CallerBot bot(door);
        auto fail = [&](const std::string& what) {
            seen.failure = NodeName(node) + ", " + CallerName(caller) + ": " + what + " at " +
                           PromptName(bot.Last()) +
                           "\nGANTRY.ERR: " + directory.Read("GANTRY.ERR") + "\n" +
                           ScreenDump(door);
            return seen;
        };
        if (!bot.AdvanceTo(Prompt::kCommand, kStartMs)) return fail("no first command prompt");
        seen.atStart = ReadPanel(door);
        seen.welcomedBack = door.Received().find("WELCOME BACK!! ") != std::string::npos;
        if (playFor > 0ms) {
            door.Send("=");  // the first move: a card from the pile
            auto until = std::chrono::steady_clock::now() + playFor;
            while (std::chrono::steady_clock::now() < until) {
                Prompt prompt = bot.Step(kPromptMs);
                if (prompt == Prompt::kExited || prompt == Prompt::kTimedOut)
                    return fail("play ended");
            }
            if (!bot.AdvanceTo(Prompt::kCommand, kPromptMs))
                return fail("no command prompt to quit");
        }
        seen.atQuit = ReadPanel(door);
        door.Send("+");
        if (!bot.PlayToEnd(0ms, kPromptMs)) return fail("stuck on the way out");
        auto status = door.WaitForExit(kExitMs);
        if (!status || !status->exited || status->code != 0) return fail("no clean exit");
        seen.finished = true;
        return seen;
    }

    // Every node plays its schedule of callers at once; then the nodes wait for each other.
    std::vector<SessionSeen> PlayOnEveryNode(const std::vector<int>& callersOfNodeOne) {
        std::vector<std::vector<SessionSeen>> seen(kNodes);
        std::vector<std::thread> nodes;
        for (int node = 0; node < kNodes; ++node) {
            nodes.emplace_back([&, node] {
                int session = 0;
                for (int caller : callersOfNodeOne) {
                    auto playFor = std::chrono::milliseconds(((node + session++) % 2) * 300);
                    seen[node].push_back(Play(node + 1, caller + 2 * node, playFor));
                }
            });
        }
        for (std::thread& node : nodes) node.join();
        std::vector<SessionSeen> all;
        for (const auto& sessions : seen) all.insert(all.end(), sessions.begin(), sessions.end());
        return all;
    }

    // Each session took up what the caller's session before saved; the caller's record is
    // what the last one saved.
    void Follow(const std::vector<SessionSeen>& sessions, Expected& expected) {
        for (const SessionSeen& seen : sessions) {
            ASSERT_TRUE(seen.finished) << seen.failure;
            std::string who = CallerName(seen.caller);
            auto before = expected.records.find(seen.caller);
            bool known = before != expected.records.end();
            UserRecord record =
                known ? before->second : UserRecord{who, DateOf(today), kGamesPerDay, 0, 0};
            EXPECT_EQ(seen.welcomedBack, known) << who;
            EXPECT_EQ(seen.atStart.gamesLeft, record.gamesLeft) << who;
            EXPECT_EQ(seen.atStart.points, record.points) << who;
            record.gamesLeft = static_cast<int16_t>(seen.atQuit.gamesLeft - 1);  // quit charges
            record.points = seen.atQuit.points;
            record.bestPoints = std::max(record.bestPoints, record.points);
            expected.records[seen.caller] = record;
            int32_t& best = expected.bestSession[seen.caller];
            best = std::max(best, seen.atQuit.points);
        }
    }

    void ExpectOnFile(const Expected& expected) {
        ExpectDataFilesWhole(directory);
        std::map<std::string, UserRecord> players;
        for (const UserRecord& player : PlayerRecords(directory.Read(kPlayerFile))) {
            EXPECT_TRUE(players.emplace(TrimRight(player.name), player).second)
                << TrimRight(player.name) << " has two records";
        }
        EXPECT_EQ(players.size(), expected.records.size());
        for (const auto& [caller, record] : expected.records) {
            std::string who = CallerName(caller);
            ASSERT_EQ(players.count(who), 1u) << who << " lost";
            const UserRecord& player = players[who];
            EXPECT_EQ(player.lastPlayed, record.lastPlayed) << who;
            EXPECT_EQ(player.gamesLeft, record.gamesLeft) << who;
            EXPECT_EQ(player.points, record.points) << who;
            EXPECT_EQ(player.bestPoints, record.bestPoints) << who;
        }

        // Every caller with a session above 0 points, best first, each once.
        std::vector<int32_t> scores;
        for (const auto& [caller, points] : expected.bestSession)
            if (points > 0) scores.push_back(points);
        std::sort(scores.rbegin(), scores.rend());
        scores.resize(10, 0);
        std::vector<std::string> lines = SplitLines(directory.Read("RUF.BUL"));
        ASSERT_EQ(lines.size(), 11u);
        std::set<std::string> listed;
        for (size_t i = 0; i < 10; ++i) {
            const std::string& line = lines[i + 1];
            std::string name = UpperCase(line.substr(line.find(',') + 1));
            int32_t score = static_cast<int32_t>(LeadingNumber(line));
            EXPECT_EQ(score, scores[i]) << "entry " << i + 1 << ": " << line;
            if (score == 0) continue;
            EXPECT_TRUE(listed.insert(name).second) << name << " listed twice";
            int caller = std::stoi(name.substr(name.rfind(' ') + 1));
            EXPECT_EQ(expected.bestSession.at(caller), score) << name;
        }
    }

    DoorDirectory directory;
    Date today{};
    Date lastMonth{};
};

TEST_F(LoadTest, EightNodesPlayManySessionsAndCloseTheMonthOnce) {
    // The month so far: every caller has played today; one had a better day before.
    Expected month;
    std::string players;
    for (int caller = 0; caller < kCallers; ++caller) {
        int32_t points = 100 + 37 * caller;
        UserRecord record{CallerName(caller), DateOf(today),
                          static_cast<int16_t>(kGamesPerDay - caller % 4), points,
                          caller == kWinner ? 5000 : points};
        players += EncodeUserRecord(record);
        month.records[caller] = record;
    }
    directory.Write(kPlayerFile, players);
    directory.Write(kMonthStampFile, StampOf(today));
    std::string earlierMonth = EncodeHallOfFameRecord({" 1/90", "LONG AGO", 5});
    directory.Write(kHallOfFameFile, earlierMonth);

    // Each node's first caller comes back twice; the second callers' records must stay as
    // they are while the others are saved around them.
    Follow(PlayOnEveryNode({0, 0}), month);
    if (HasFatalFailure()) return;
    ExpectOnFile(month);

    // The month turns: all eight nodes start at once, and each finds its caller new.
    directory.Write(kMonthStampFile, StampOf(lastMonth));
    Expected next;
    Follow(PlayOnEveryNode({1}), next);
    if (HasFatalFailure()) return;
    if (!(Today() == today)) GTEST_SKIP() << "the date changed during the run";
    ExpectOnFile(next);

    int winner = kWinner;
    for (const auto& [caller, record] : month.records)
        if (record.bestPoints > month.records[winner].bestPoints) winner = caller;
    EXPECT_EQ(directory.Read(kHallOfFameFile),
              earlierMonth +
                  EncodeHallOfFameRecord({MonthLabel(lastMonth.month, lastMonth.year % 100),
                                          CallerName(winner), month.records[winner].bestPoints}))
        << "the month closed other than once";
    EXPECT_EQ(directory.Read(kMonthStampFile), StampOf(today));
}

}  // namespace
}  // namespace ruf::test
