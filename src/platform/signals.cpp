#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace ruf {

namespace {

volatile std::sig_atomic_t hangup = 0;
// Plain ints read by the handlers; set before the handlers are installed.
int wakeRead = -1;
int wakeWrite = -1;
std::atomic<void (*)()> restoreHook{nullptr};

void OnHangup(int) {
    int savedErrno = errno;
    hangup = 1;
    if (wakeWrite >= 0) {
        char byte = 1;
        // A full pipe already holds a wake-up; nothing more to do.
        [[maybe_unused]] ssize_t written = write(wakeWrite, &byte, 1);
    }
    errno = savedErrno;
}

void OnFatal(int sig) {
    if (auto restore = restoreHook.load()) restore();
    signal(sig, SIG_DFL);
    raise(sig);  // delivered with the default action once this handler returns
}

void Handle(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking read or write on a line shared with the BBS must give up
    // with EINTR when the hang-up arrives.
    action.sa_flags = 0;
    sigaction(sig, &action, nullptr);
}

}  // namespace

void InstallSignalHandlers(void (*restoreTtys)()) {
    restoreHook = restoreTtys;
    if (wakeRead >= 0) return;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead = fds[0];
        wakeWrite = fds[1];
    }
    for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) Handle(sig, OnHangup);
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) Handle(sig, OnFatal);
    signal(SIGPIPE, SIG_IGN);
    // Past the file-size limit a write fails with EFBIG, which the door reports like a full
    // disk, instead of the program being killed in the middle of a file.
    signal(SIGXFSZ, SIG_IGN);
}

bool HangupSignalled() {
    return hangup != 0;
}

int SignalWakeFd() {
    return wakeRead;
}

void DrainSignalWake() {
    if (wakeRead < 0) return;
    char bytes[64];
    while (read(wakeRead, bytes, sizeof bytes) > 0) {
    }
}

}  // namespace ruf
