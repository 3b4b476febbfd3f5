// The real machine: the wall clock, poll()-based waits, the caller's line (a UART device or
// the connection on standard input and output), the sysop's terminal, signals.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace ruf {

std::unique_ptr<Platform> MakeRealPlatform(int argc, char** argv);

}  // namespace ruf
