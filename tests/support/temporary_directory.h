// A fresh directory under the system's temporary directory, removed with the object.
#pragma once

#include <string>

namespace ruf::test {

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
