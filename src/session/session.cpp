#include "session/session.h"

namespace ruf {

DoorSession session;

}  // namespace ruf
