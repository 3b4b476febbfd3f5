// The game's spine: start-up in order, the game loop and the end of the session.
#pragma once

#include "door/door.h"

namespace ruf {

// The program's entry: names the game, starts the door and plays until the session ends.
void GameMain(Door& door);
// Puts the game's module-wide records back to their start values, the card pick with them
// (real and unseeded).
void ResetGameState();

}  // namespace ruf
