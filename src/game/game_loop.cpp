// Placeholder until the card game lands: the session ends at once.
#include "game/game_loop.h"

#include "game/end_session.h"

namespace ruf {

void PlayGames() {
    EndSession();
}

}  // namespace ruf
