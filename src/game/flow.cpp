#include "game/flow.h"

namespace ruf {

void GameMain() {}

}  // namespace ruf
