// The door's state for one run: built by whoever runs the door (main, or a test's harness)
// and handed by reference to what needs it; nothing of it lives at namespace scope.
#pragma once

#include "door/config_file.h"

namespace ruf {

struct Door {
    ConfigFile configFile;
};

}  // namespace ruf
