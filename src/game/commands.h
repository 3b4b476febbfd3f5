// The caller's command prompt: one pass of the loop from the win checks to the dispatch.
#pragma once

#include "game/steps.h"

namespace ruf {

struct DoorSession;
struct GameSession;

[[nodiscard]] Step CommandLoop(DoorSession& session, GameSession& game);

}  // namespace ruf
