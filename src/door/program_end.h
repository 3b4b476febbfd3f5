// The one way the program ends: DoorExit and ReportError finish their work and throw this;
// only main and the test harness catch it.
#pragma once

namespace ruf {

struct ProgramEnd {
    int exitCode = 0;
};

}  // namespace ruf
