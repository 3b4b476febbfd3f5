#pragma once

#include <string>

namespace ruf {

// The one way out of a started call: the game's early-end save (session.saveOnEarlyEnd),
// goodbye lines for "Y", the drop file written back, the port released without hanging up,
// exit code 0.
[[noreturn]] void DoorExit(const std::string& reason);

}  // namespace ruf
