// "ruf --init DIR [--host NAME] [--bbs-dir DIR]": a working door directory made from the
// screens and sample RUF.CFG the package or `make install` put in place. Answered in main
// before the door starts, like --help: no terminal, line or drop file is touched.
#pragma once

#include <optional>
#include <string>

namespace ruf {

struct InitOutcome {
    int exitCode = 0;    // 0 done, 1 the directory could not be made, 2 a bad command line
    std::string output;  // for standard output: what was done and the sysop's next steps
    std::string errors;  // for standard error
};

// The outcome when the first argument is --init, else nothing: the door runs.
std::optional<InitOutcome> InitCommand(int argc, char** argv);

}  // namespace ruf
