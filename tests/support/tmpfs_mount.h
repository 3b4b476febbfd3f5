// A small tmpfs mounted on a directory, for the tests of a full disk; unmounted with the
// object. Mounting needs privileges a test machine may not give: then Mounted() is false and
// Refusal() says why, for the test's skip message.
#pragma once

#include <cstddef>
#include <string>

namespace ruf::test {

class TmpfsMount {
  public:
    TmpfsMount(const std::string& directory, size_t bytes);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Refusal() const { return refusal_; }
    // Takes every free byte into a file of that name: the next block anyone asks for is
    // refused with ENOSPC.
    void Fill(const std::string& name) const;

  private:
    std::string directory_;
    bool mounted_ = false;
    std::string refusal_;
};

}  // namespace ruf::test
