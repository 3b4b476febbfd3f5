// The one way the program ends: DoorExit and ReportError finish their work and throw this;
// only RunProgram, which main and the test harness go through, catches it.
#pragma once

namespace ruf {

// The program's exit codes, for the BBS: only the normal end is 0.
constexpr int kExitNormal = 0;        // the game's end, F8, carrier lost, the time or idle limit
constexpr int kExitRunTimeError = 1;  // an error report: a file, a full disk, a damaged file
constexpr int kExitStartFailed = 2;   // no configuration file, no drop file it knows, old DOS
constexpr int kExitNoDropFile = 3;    // no drop file was read, so none could be written back

struct ProgramEnd {
    int exitCode = kExitNormal;
};

}  // namespace ruf
