// The one way the program ends: DoorExit and ReportError finish their work and throw this;
// only RunProgram, which main and the test harness go through, catches it.
#pragma once

namespace ruf {

struct ProgramEnd {
    int exitCode = 0;
};

}  // namespace ruf
