#include "game/game_session.h"

namespace ruf {

GameSession game;

}  // namespace ruf
