// Runs a shell command line to its end, for tests of the real binary and of the build.
#pragma once

#include <string>

namespace ruf::test {

struct CommandResult {
    int exitCode = -1;   // -1: not started, or ended by a signal
    std::string output;  // standard output and standard error together
};

CommandResult RunCommand(const std::string& commandLine);

}  // namespace ruf::test
