// The real machine: the wall clock, poll()-based waits, the caller's line (a UART device, the
// connection on standard input and output, or a socket), the sysop's terminal, signals.
#pragma once

#include <memory>
#include <string>

#include "platform/command_options.h"
#include "platform/line_filter.h"
#include "platform/platform.h"

namespace ruf {

// Builds the platform for the command line's options, connecting to the host first when an
// option says so; telnet is the filter a caller's socket with telnet on runs through.
// nullptr, with the reason in failure, when the caller's connection named by an option
// cannot be had; then nothing else was touched.
std::unique_ptr<Platform> MakeRealPlatform(const CommandOptions& options, std::string& failure,
                                           std::unique_ptr<LineFilter> telnet);

}  // namespace ruf
