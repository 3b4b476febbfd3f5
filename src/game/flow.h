// The game's spine: start-up in order, the game loop and the end of the session.
#pragma once

#include "door/door.h"

namespace ruf {

struct GameSession;

// The program's entry: names the game, starts the door and plays until the session ends, in
// the door and with the game session it is handed.
void GameMain(Door& door, GameSession& game);

}  // namespace ruf
