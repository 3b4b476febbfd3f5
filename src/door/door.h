// The door's state for one run: built by whoever runs the door (main, or a test's harness)
// and handed by reference to what needs it; nothing of it lives at namespace scope.
#pragma once

#include "door/config_file.h"
#include "session/session.h"

namespace ruf {

struct Door {
    DoorSession session;
    ConfigFile configFile;
};

}  // namespace ruf
