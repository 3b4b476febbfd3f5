// The game's session: its values and settings, the deal, the caller's record and the lists,
// live for the whole run and renewed whole for a fresh one.
#pragma once

#include <cstdint>
#include <string>

#include "game/board.h"
#include "game/deck.h"
#include "game/record_formats.h"
#include "game/top_ten.h"
#include "game/turn_flags.h"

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

    // The deal on the table and the colour last chosen for a wild card by either side, kept
    // from game to game; the turn flags and the board as drawn, set back by every new game.
    GameTable table;
    int16_t chosenColour = 0;
    TurnFlags turn;
    BoardState board;
    // The caller's record for the whole session, and where it goes back in USER.RUF: 0 until
    // FindCaller has placed the caller.
    UserRecord playerRecord;
    int32_t callerRecordNumber = 0;
    // The month's winner as the monthly maintenance builds it, and the top ten as last read.
    HallOfFameRecord hallOfFameBuffer;
    TopTen topTen;
};

}  // namespace ruf
