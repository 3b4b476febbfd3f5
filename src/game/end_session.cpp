// Placeholder until the player records land: the session ends through the exit.
#include "game/end_session.h"

#include "door/exit.h"

namespace ruf {

void EndSession() {
    DoorExit("");
}

}  // namespace ruf
