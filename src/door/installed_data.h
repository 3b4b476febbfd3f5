// Where the package or `make install` put the files a door directory starts from (the
// screens and the sample RUF.CFG).
#pragma once

#include <string>
#include <vector>

namespace ruf {

// The places looked at, in order: beside the running binary as the install layout has it
// (so a staged or unpacked root works), then where this build installs them.
std::vector<std::string> InstalledDataCandidates();

// The first of them that holds a RUF.CFG, or "" when none does.
std::string InstalledDataDirectory();

}  // namespace ruf
