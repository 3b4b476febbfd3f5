#pragma once

#include <functional>

namespace ruf {

// Runs the program's entry under the module error handler and returns the exit code that
// DoorExit or ReportError ended it with.
int RunProgram(const std::function<void()>& entry);
// Puts the framework's module-wide state back to its start values (the harness runs many
// sessions in one process).
void ResetDoorState();

}  // namespace ruf
