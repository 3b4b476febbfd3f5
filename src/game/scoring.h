// The end of a game: the over-30 rule, both ways of winning, the loser's card points, the
// game charged once, and who starts the next game.
#pragma once

#include <cstdint>

#include "game/deck.h"
#include "game/steps.h"

namespace ruf {

struct DoorSession;
struct GameSession;

// A game dealt and not yet charged counts as played: at a game's end, on the quit command
// and when the call ends early.
void ChargeBegunGame(GameSession& game);
int32_t CardPoints(int16_t value);
// The points of every occupied slot from 1 to 30.
int32_t HandScore(const Hand& hand);
// Ends the game when either hand holds more than 30 cards, the caller's first.
[[nodiscard]] Step CheckCardLimit(DoorSession& session, GameSession& game);
// End the game when that side has no cards left; kContinue otherwise.
[[nodiscard]] Step CallerWinCheck(DoorSession& session, GameSession& game);
[[nodiscard]] Step ComputerWinCheck(DoorSession& session, GameSession& game);

}  // namespace ruf
