// Whole games per second with the pauses at zero. The real binary's pauses are real seconds
// and nothing in it turns them off, so this figure runs the same program entry in this
// process on the test platform, whose clock every wait advances at once: whole local
// sessions of 50 games each (start-up, introduction, records, games, top ten, bulletins,
// exit), a caller answering every prompt legally from the screen.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "figures.h"
#include "game/deck.h"
#include "game/game_session.h"
#include "support/cpu_time.h"
#include "support/harness.h"
#include "support/selfplay_caller.h"

namespace ruf::bench {

namespace {

constexpr int kGamesPerSession = 50;
constexpr int kRounds = 5;
constexpr double kRoundSeconds = 0.6;

// One session in a fresh door directory; returns the games played.
int PlaySession(uint32_t seed) {
    test::DoorHarness harness;
    for (const auto& entry : std::filesystem::directory_iterator(RUF_SOURCE_DIR "/data"))
        std::filesystem::copy_file(entry.path(), entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    harness.WriteFile("RUF.CFG", "DOOR.SYS\r\nBench BBS\r\nSam\r\nSysop\r\n0\r\nY\r\nY\r\n" +
                                     std::to_string(kGamesPerSession) + "\r\nN\r\nNONE\r\n");
    test::SelfPlayCaller caller(harness.platform, harness.game, seed);
    SeedCardPick(harness.game, seed);
    harness.platform.onIdle = [&] {
        const std::optional<std::string> keys = caller.ChooseKeys();
        if (!keys) throw std::runtime_error("unknown prompt: [" + caller.Prompt() + "]");
        for (char key : *keys) harness.platform.keys.Press(std::string(1, key));
    };
    if (harness.Run("RUF.CFG LOCAL") != 0) throw std::runtime_error("a session failed");
    return kGamesPerSession - harness.game.gamesLeft;
}

}  // namespace

std::vector<Row> MeasureSelfPlay() {
    // Each round is timed twice: by the clock, and by the CPU this process used. The door
    // flushes its records to the disk at every session's end, and the clock also counts the
    // waits for the disk, which a shared machine's other builds lengthen.
    std::vector<double> cpuRates;
    std::vector<double> clockRates;
    int games = 0;
    int sessions = 0;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        const int64_t cpuStart = test::CpuMicroseconds();
        int roundGames = 0;
        double seconds = 0;
        while (seconds < kRoundSeconds) {
            roundGames += PlaySession(static_cast<uint32_t>(1000 + sessions));
            ++sessions;
            seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        const double cpuSeconds = static_cast<double>(test::CpuMicroseconds() - cpuStart) / 1e6;
        games += roundGames;
        clockRates.push_back(roundGames / seconds);
        cpuRates.push_back(roundGames / std::max(cpuSeconds, 1e-6));
    }
    std::sort(cpuRates.begin(), cpuRates.end());
    std::sort(clockRates.begin(), clockRates.end());
    return {{"Self-play: whole games per second, pauses zero",
             Fixed(cpuRates[cpuRates.size() / 2], 0) + " games/s", ">= 10000 games/s",
             "in-process on the test platform (the binary's pauses cannot be zeroed), a second of "
             "the process's CPU time (user and system): median of " +
                 std::to_string(kRounds) + " rounds of " + Fixed(kRoundSeconds, 1) + " s, " +
                 std::to_string(games) + " games in " + std::to_string(sessions) +
                 " local sessions, one core; by the clock, with the waits for the disk: " +
                 Fixed(clockRates[clockRates.size() / 2], 0) + " games/s"}};
}

}  // namespace ruf::bench
