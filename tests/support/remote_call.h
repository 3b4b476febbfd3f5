// A door in the middle of a remote ANSI call on the test platform: the session record as
// start-up leaves it for a caller on COM1, the line open, the time accounting started.
#pragma once

#include "support/harness.h"

namespace ruf::test {

void StartRemoteCall(DoorHarness& harness);

}  // namespace ruf::test
