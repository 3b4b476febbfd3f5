// Advisory locks that keep the door processes of several nodes, sharing one directory, from
// interleaving their read-modify-writes of the same data files.
#pragma once

#include <functional>
#include <string>

namespace ruf {

// Thrown when the wait for a lock was given up because the call it was for has ended.
struct LockWaitAbandoned {};

// Holds an exclusive fcntl lock on the whole of `path` (created when missing) while it lives.
// Holds nest within a process: the first takes the lock, the last lets it go, so a step that
// holds it may call another that takes it too. Another process holding the lock is waited for
// up to waitMs; then RunTimeError 70 ("Permission denied", what DOS gives for a locked file)
// is thrown, so a stuck node is reported instead of being written over. The wait sleeps in
// poll() on the signal pipe, so a hang-up signal wakes it; `giveUp`, when given, is asked
// after every wake-up and at least every 20 ms, and true ends the wait with LockWaitAbandoned.
class FileLock {
  public:
    FileLock(const std::string& path, int waitMs, const std::function<bool()>& giveUp = {});
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    std::string path_;
};

}  // namespace ruf
