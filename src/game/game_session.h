// The game's session values and settings, live for the whole run.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace ruf {

// The name the game gives itself to the door, and its version from the build, as every screen
// and the closing lines show them.
inline constexpr char kDoorName[] = "RUF";
inline constexpr char kDoorVersion[] = " v" RUF_VERSION;

struct GameSettings {
    std::string showHallOfFameOnTopScores;
    std::string showComputerHand;
    int16_t gamesPerDay = 2;
    std::string showClosingScreen;
    std::string closingScreenFile;
};

// One attempt of the random pick: a card number 1 to 108.
using CardPickAttempt = std::function<int()>;

// How draw-pile cards are picked: the attempts a test installed, else the generator, seeded
// at its first use.
struct CardPick {
    CardPickAttempt injected;
    std::mt19937 generator;
    bool seeded = false;
};

struct GameSession {
    int16_t pauseSeconds = 2;
    int16_t hotkeyMode = 1;
    // A game is dealt and not yet charged; no game is before the first deal.
    bool gameUncounted = false;
    int16_t computerStarts = 0;
    int32_t points = 0;
    std::string pointsText = " 0";
    int16_t gamesLeft = 2;
    std::string gamesLeftText = " 2";
    int currentMonth = 1;
    int currentYear = 0;  // last two digits
    GameSettings settings;
    // What the end of the call has saved: the normal end and an early one share these, so
    // neither saves the record or the top ten twice.
    bool recordSaved = false;
    bool topTenSaved = false;
    CardPick cardPick;
};

extern GameSession game;

}  // namespace ruf
