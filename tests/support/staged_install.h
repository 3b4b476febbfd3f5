// The install rules run into a scratch root (DESTDIR), as a package build or a sysop's
// `make install PREFIX=... DESTDIR=...` would: the installed binary and data to test.
#pragma once

#include <string>

#include "support/run_command.h"
#include "support/temporary_directory.h"

namespace ruf::test {

class StagedInstall {
  public:
    explicit StagedInstall(const std::string& prefix = "/opt/bbs");

    // The output and exit code of `cmake --install`.
    const CommandResult& Result() const { return result_; }
    const std::string& Stage() const { return stage_.Path(); }
    // The prefix inside the stage, and what the default layout puts there.
    std::string Root() const { return stage_.Path() + prefix_; }
    std::string Binary() const { return Root() + "/bin/ruf"; }
    std::string DataDirectory() const { return Root() + "/share/ruf"; }

  private:
    TemporaryDirectory stage_;
    std::string prefix_;
    CommandResult result_;
};

}  // namespace ruf::test
