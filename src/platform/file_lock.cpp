#include "platform/file_lock.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>

#include "platform/run_time_error.h"
#include "platform/signals.h"

namespace ruf {

namespace {

// One descriptor per locked file and how many holds share it. A POSIX record lock belongs to
// the process and goes with the first close of any descriptor of the file, so the descriptor
// stays open until the last hold ends and nothing else opens the lock file.
struct HeldLock {
    int fd = -1;
    int holds = 0;
    pid_t owner = 0;  // a child forked during a hold has the record but not the lock
};

std::map<std::string, HeldLock>& HeldLocks() {
    static std::map<std::string, HeldLock> held;
    return held;
}

// The longest sleep between two tries.
constexpr int kLongestPauseMs = 20;

// Sleeps, or less when a signal's wake-up arrives.
void PauseUnlessSignalled(int ms) {
    pollfd wake{SignalWakeFd(), POLLIN, 0};
    if (::poll(&wake, wake.fd >= 0 ? 1 : 0, ms) > 0) DrainSignalWake();
}

bool TryLock(int fd) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    while (::fcntl(fd, F_SETLK, &whole) != 0) {
        if (errno == EINTR) continue;
        if (errno == EACCES || errno == EAGAIN) return false;
        throw RunTimeError{ErrorNumberFromErrno(errno), 0};
    }
    return true;
}

}  // namespace

FileLock::FileLock(const std::string& path, int waitMs, const std::function<bool()>& giveUp)
    : path_(path) {
    HeldLock& held = HeldLocks()[path];
    if (held.holds > 0 && held.owner != ::getpid()) held = HeldLock{};
    if (held.holds > 0) {
        ++held.holds;
        return;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        int saved = errno;
        HeldLocks().erase(path);
        throw RunTimeError{ErrorNumberFromErrno(saved), 0};
    }
    // Holds last milliseconds, so trying again soon costs nothing and needs no signal to
    // time out.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    int pauseMs = 1;
    try {
        while (!TryLock(fd)) {
            if (giveUp && giveUp()) throw LockWaitAbandoned{};
            if (std::chrono::steady_clock::now() >= deadline)
                throw RunTimeError{errors::kPermissionDenied, 0};
            PauseUnlessSignalled(pauseMs);
            pauseMs = std::min(pauseMs * 2, kLongestPauseMs);
        }
    } catch (...) {
        ::close(fd);
        HeldLocks().erase(path);
        throw;
    }
    held = HeldLock{fd, 1, ::getpid()};
}

FileLock::~FileLock() {
    auto found = HeldLocks().find(path_);
    if (found == HeldLocks().end() || found->second.owner != ::getpid() ||
        --found->second.holds > 0)
        return;
    ::close(found->second.fd);  // closing the descriptor lets the lock go
    HeldLocks().erase(found);
}

}  // namespace ruf
