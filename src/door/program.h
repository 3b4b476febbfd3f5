#pragma once

#include <functional>

#include "door/door.h"

namespace ruf {

// Runs the program's entry in this door under the module error handler and returns the exit
// code that DoorExit or ReportError ended it with.
int RunProgram(Door& door, const std::function<void()>& entry);
// Puts the port operations and the caller's view back to their start values, with the stall
// wait handed this door (the harness runs many sessions in one process).
void ResetDoorState(Door& door);

}  // namespace ruf
