// A caller who reads the prompt off the local screen and always answers legally, choosing
// among the legal answers at random: plays, draws, colour choices, aborts, redraws, the
// hot-key switch and now and then the quit command. Used by the self-play test and the
// self-play benchmark.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/game_session.h"
#include "support/test_platform.h"

namespace ruf::test {

class SelfPlayCaller {
  public:
    SelfPlayCaller(TestPlatform& platform, GameSession& game, uint32_t seed)
        : platform_(platform), game_(game), rng_(seed) {}

    // What the door asks now: "Press" for a press-Enter prompt, else the message line.
    std::string Prompt() const;
    // The keys to answer it with (Enter added outside hot-key mode); nullopt when the
    // screen shows no prompt this caller knows.
    std::optional<std::string> ChooseKeys();
    // How many times the command prompt was answered.
    int CommandPrompts() const { return commandPrompts_; }

  private:
    bool Chance(int percent);
    std::vector<int> LegalSlots() const;
    std::optional<std::string> ChooseKey();

    TestPlatform& platform_;
    GameSession& game_;  // read for the hand and the hot-key mode, never changed
    std::mt19937 rng_;
    int commandPrompts_ = 0;
};

}  // namespace ruf::test
