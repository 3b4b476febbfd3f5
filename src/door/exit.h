#pragma once

#include <string>

#include "session/program_end.h"

namespace ruf {

struct DoorSession;

// The one way out of a started call: the game's early-end save (session.saveOnEarlyEnd),
// goodbye lines for "Y", the drop file written back, the port released without hanging up.
// The exit code is the one given (a start-up failure gives its own), or kExitNoDropFile when
// there was no drop file to write back.
[[noreturn]] void DoorExit(DoorSession& session, const std::string& reason,
                           int exitCode = kExitNormal);
// The drop file written back as DoorExit writes it, for an error end that must not keep the
// caller's values from the BBS; nothing in a local session or before a drop file was read.
void WriteBackDropFile(DoorSession& session);

}  // namespace ruf
