// Runs a piece of a test in a process of its own, as another node of the BBS would run the
// door beside this one: the child starts with a copy of the test's state and ends with the
// body's result as its exit code, without returning into the test framework.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <optional>

#include "support/unprivileged_user.h"

namespace ruf::test {

// What the child runs under besides a copy of the test's state: a file-size limit, as
// `ulimit -f` sets one (SIGXFSZ ignored, as the door ignores it), and another user.
struct ChildConditions {
    std::optional<rlim_t> fileSizeLimit;
    std::optional<UserIds> user;
};

// The exit code of a child that could not take on its conditions.
constexpr int kChildConditionsRefused = 98;

// Starts the child; the body's return value becomes its exit code (an exception, 99).
pid_t ForkChild(const std::function<int()>& body, const ChildConditions& conditions = {});
// Waits for the child; its exit code, or 128 + the signal that ended it.
int WaitChild(pid_t pid);

// A one-way signal between processes: the child tells the parent it has got somewhere.
class Signal {
  public:
    Signal();
    ~Signal();
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    void Raise();
    // Waits until raised; false when it was not raised within the time.
    bool Await(int timeoutMs = 10000);

  private:
    int fds_[2] = {-1, -1};
};

}  // namespace ruf::test
