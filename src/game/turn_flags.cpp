#include "game/turn_flags.h"

namespace ruf {

TurnFlags turn;

}  // namespace ruf
