// The games of a session: NewGame and the steps that follow it, run from one loop.
#pragma once

#include "game/steps.h"

namespace ruf {

struct DoorSession;
struct GameSession;

// Plays games from NewGame until the session ends; never returns.
[[noreturn]] void PlayGames(DoorSession& session, GameSession& game);
// Runs one step and returns the next; kEndSession and the end of play do not return.
[[nodiscard]] Step RunStep(DoorSession& session, GameSession& game, Step step);
// Clears the flags, builds and deals the cards and draws the board.
[[nodiscard]] Step NewGame(DoorSession& session, GameSession& game);
// The board, the hand, the draw pile and then the first discard turned (a new game) or the
// top discard shown again (a full redraw).
[[nodiscard]] Step DrawGameScreen(DoorSession& session, GameSession& game);
// After a scored game: the next one, or "SORRY, NO GAMES LEFT..." and the end of the session.
[[nodiscard]] Step AfterGame(DoorSession& session, GameSession& game);
// Puts the card table, the hands, the turn flags and the board back to their start values.
// The card pick installed with SetCardPick or SeedCardPick stays as it is.
void ResetCardGame(GameSession& game);

}  // namespace ruf
