/*
 * Runs a command through the shell and gathers its output and exit code.
 */
#include "support/run_command.h"

#include <sys/wait.h>

#include <cstdio>

namespace ruf::test {

CommandResult RunCommand(const std::string& commandLine) {
    CommandResult result;
    // The parentheses make the redirection cover the whole line, also when it holds several
    // commands.
    const std::string withErrors = "(" + commandLine + ") 2>&1";
    FILE* pipe = popen(withErrors.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
    // The pipe is read to its end first, so the command cannot block on a full pipe while pclose
    // waits for it.
    const int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

}  // namespace ruf::test
