#include "door/session.h"

namespace ruf {

DoorSession session;

}  // namespace ruf
