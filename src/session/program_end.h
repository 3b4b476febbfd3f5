// The one way the program ends: DoorExit, ReportError and the start-up failures finish their
// work and throw this; only RunProgram, which main and the test harness go through, catches it.
#pragma once

namespace ruf {

// The program's exit codes, for the BBS (the README lists them): only the normal end is 0.
constexpr int kExitNormal = 0;        // the game's end, F8, carrier lost, the time or idle limit
constexpr int kExitRunTimeError = 1;  // an error report: a file, a full disk, a damaged file
// The call could not start: no configuration file, a drop file of no kind the door knows or
// that it cannot read, the /FD connection unusable, DOS too old.
constexpr int kExitStartFailed = 2;
constexpr int kExitNoDropFile = 3;  // no drop file was read, so none could be written back

struct ProgramEnd {
    int exitCode = kExitNormal;
};

}  // namespace ruf
