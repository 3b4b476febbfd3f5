// "ruf --help" and "ruf --version": answered before the door starts, so a sysop can ask the
// binary what it is without a drop file, a caller's line or a terminal being touched.
#pragma once

#include <optional>
#include <string>

namespace ruf {

// The text to print when the first argument is --help or --version (never the name of a
// configuration file), else nothing: the door runs.
std::optional<std::string> HelpOrVersionText(int argc, char** argv);

}  // namespace ruf
