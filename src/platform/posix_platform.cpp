#include "platform/posix_platform.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include "platform/signals.h"

namespace ruf {

namespace {
// The longest single sleep: DCD is not something poll() reports, so a wait looks at it at
// least this often.
constexpr int64_t kLongestPollMs = 1000;
}  // namespace

std::string JoinWords(const std::vector<std::string>& words) {
    std::string joined;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) joined += ' ';
        joined += words[i];
    }
    return joined;
}

PosixPlatform::PosixPlatform(std::string commandLine, std::unique_ptr<LocalTerminal> terminal,
                             int stdinFd, int stdoutFd, CallerConnection connection)
    : commandLine_(std::move(commandLine)),
      connection_(connection),
      terminal_(std::move(terminal)),
      line_(stdinFd, stdoutFd) {}

LocalTime PosixPlatform::Now() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return {.year = parts.tm_year + 1900,
            .month = parts.tm_mon + 1,
            .day = parts.tm_mday,
            .hour = parts.tm_hour,
            .minute = parts.tm_min,
            .second = parts.tm_sec};
}

int64_t PosixPlatform::MonotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool PosixPlatform::InputWaiting() {
    FdLine* line = line_.Active();
    if (line != nullptr && line->IsOpen() && line->HasBufferedInput()) return true;
    return terminal_ != nullptr && terminal_->KeyWaiting();
}

void PosixPlatform::Wait(int64_t untilMs, bool wakeOnInput) {
    if (terminal_ != nullptr) terminal_->Render(screen_);
    FdLine* line = line_.Active();
    for (;;) {
        if (HangupRequested()) return;
        if (line != nullptr && line->IsOpen() && line->CarrierLost()) return;
        if (wakeOnInput && InputWaiting()) return;
        int64_t left = untilMs - MonotonicMs();
        if (left <= 0) return;

        pollfd fds[3];
        nfds_t count = 0;
        int lineAt = -1, terminalAt = -1, wakeAt = -1;
        if (line != nullptr && line->PollFd() >= 0) {
            lineAt = static_cast<int>(count);
            fds[count++] = {line->PollFd(), line->PollEvents(), 0};
        }
        if (terminal_ != nullptr && !terminalGone_ && terminal_->InputFd() >= 0) {
            terminalAt = static_cast<int>(count);
            fds[count++] = {terminal_->InputFd(), POLLIN, 0};
        }
        if (SignalWakeFd() >= 0) {
            wakeAt = static_cast<int>(count);
            fds[count++] = {SignalWakeFd(), POLLIN, 0};
        }
        int timeout = static_cast<int>(std::min(left, kLongestPollMs));
        if (poll(fds, count, timeout) <= 0) continue;  // timed out, or a signal: look again

        if (lineAt >= 0 && fds[lineAt].revents != 0) line->OnPollEvents(fds[lineAt].revents);
        if (terminalAt >= 0) {
            short revents = fds[terminalAt].revents;
            if (revents & POLLIN) terminal_->OnReadable();
            // The sysop's tty hung up: it stays readable at its end for ever, so stop
            // watching it (after taking its last keys); the caller plays on.
            if (revents & (POLLHUP | POLLERR | POLLNVAL)) terminalGone_ = true;
        }
        if (wakeAt >= 0 && fds[wakeAt].revents != 0) DrainSignalWake();
    }
}

std::optional<std::string> PosixPlatform::GetEnv(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

void PosixPlatform::DosVersion(int& major, int& minor) {
    major = 7;
    minor = 10;
}

void PosixPlatform::RunShell() {
    if (terminal_ == nullptr) return;
    terminal_->Suspend();
    const char* shell = std::getenv("SHELL");
    if (shell == nullptr || *shell == '\0') shell = "/bin/sh";
    // As system() does: Ctrl-C and Ctrl-\ in the shell are the shell's, not a hang-up of ours.
    struct sigaction ignore {
    }, oldInt{}, oldQuit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    pid_t child = fork();
    if (child == 0) {
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);  // ignored dispositions survive exec
        char* arguments[] = {const_cast<char*>(shell), nullptr};
        execvp(shell, arguments);
        _exit(127);
    }
    if (child > 0) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    terminal_->Resume();
}

bool PosixPlatform::HangupRequested() {
    return HangupSignalled();
}

std::string PosixPlatform::TerminalKeys::ReadKey() {
    return terminal_ != nullptr ? terminal_->ReadKey() : std::string();
}

bool PosixPlatform::TerminalKeys::KeyWaiting() {
    return terminal_ != nullptr && terminal_->KeyWaiting();
}

}  // namespace ruf
