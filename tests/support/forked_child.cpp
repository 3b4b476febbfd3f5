/*
 * Forks a test body into its own process and turns how it ended into one number. The child takes
 * on its conditions, runs the body and leaves through _exit, so no exit handlers run there; the
 * parent passes the pid to WaitChild. A Signal must exist before the fork, so that both processes
 * hold its pipe.
 */
#include "support/forked_child.h"

#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "platform/run_time_error.h"

namespace ruf::test {

namespace {

bool TakeConditions(const ChildConditions& conditions) {
    if (conditions.fileSizeLimit) {
        // Ignored, the signal no longer kills the child: a write past the limit fails with EFBIG
        // instead.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{*conditions.fileSizeLimit, *conditions.fileSizeLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    }
    if (conditions.user && conditions.user->uid != ::geteuid()) {
        // Groups go first: once setuid has given up root, the process may no longer change them.
        if (::setgroups(0, nullptr) != 0 || ::setgid(conditions.user->gid) != 0 ||
            ::setuid(conditions.user->uid) != 0)
            return false;
    }
    return true;
}

}  // namespace

pid_t ForkChild(const std::function<int()>& body, const ChildConditions& conditions) {
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid > 0) return pid;
    if (!TakeConditions(conditions)) ::_exit(kChildConditionsRefused);
    int code = 99;
    try {
        code = body();
    } catch (const RunTimeError& error) {
        std::fprintf(stderr, "child %d: error %d at %d\n", ::getpid(), error.number, error.line);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "child %d: %s\n", ::getpid(), error.what());
    } catch (...) {
        std::fprintf(stderr, "child %d: an exception\n", ::getpid());
    }
    ::_exit(code);
}

int WaitChild(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // A child killed by SIGKILL (9) gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

Signal::Signal() {
    if (::pipe(fds_) != 0) throw std::runtime_error("pipe failed");
}

Signal::~Signal() {
    ::close(fds_[0]);
    ::close(fds_[1]);
}

void Signal::Raise() {
    char byte = 1;
    while (::write(fds_[1], &byte, 1) < 0 && errno == EINTR) {
    }
}

bool Signal::Await(int timeoutMs) {
    pollfd ready{fds_[0], POLLIN, 0};
    int n;
    // A byte raised before this call waits in the pipe, so an early Raise is not lost; a timeout
    // leaves n at 0.
    while ((n = ::poll(&ready, 1, timeoutMs)) < 0 && errno == EINTR) {
    }
    char byte = 0;
    return n == 1 && ::read(fds_[0], &byte, 1) == 1;
}

}  // namespace ruf::test
