#pragma once

#include <string>

namespace ruf {

// The one way out of a started call: goodbye lines for "Y", the drop file written back,
// the port released without hanging up, exit code 0.
[[noreturn]] void DoorExit(const std::string& reason);
// The drop file written back as DoorExit writes it, for an error end that must not keep the
// caller's values from the BBS; nothing in a local session or before a drop file was read.
void WriteBackDropFile();

}  // namespace ruf
