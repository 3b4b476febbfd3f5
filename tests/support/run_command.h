// Runs a shell command line to its end, for tests of the real binary and of the build.
#pragma once

#include <string>

namespace ruf::test {

struct CommandResult {
    int exitCode = -1;   // -1: not started, or ended by a signal
    std::string output;  // standard output and standard error together
};

CommandResult RunCommand(const std::string& commandLine);

// A fresh directory under the system's temporary directory, removed with the object.
class TemporaryDirectory {
  public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace ruf::test
