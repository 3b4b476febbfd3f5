// The caller's command prompt: one pass of the loop from the win checks to the dispatch.
#pragma once

#include "game/steps.h"

namespace ruf {

struct GameSession;

[[nodiscard]] Step CommandLoop(GameSession& game);

}  // namespace ruf
