#include "platform/posix_platform.h"

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "platform/signals.h"

namespace ruf {

namespace {
// The longest single sleep on a modem line: DCD is not something poll() reports, so a wait
// looks at it at least this often. Other waits are one sleep.
constexpr int64_t kLongestPollMs = 1000;

void WriteNotice(const std::string& line) {
    const std::string text = "ruf: " + line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        ssize_t wrote = write(2, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return;  // nowhere to say it: the door goes on
        done += static_cast<size_t>(wrote);
    }
}
}  // namespace

std::string JoinWords(const std::vector<std::string>& words) {
    std::string joined;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) joined += ' ';
        joined += words[i];
    }
    return joined;
}

PosixPlatform::PosixPlatform(std::string commandLine, std::unique_ptr<SysopTty> terminal,
                             int stdinFd, int stdoutFd, CallerConnection connection,
                             std::unique_ptr<LineFilter> telnet)
    : commandLine_(std::move(commandLine)),
      connection_(connection),
      stdinFd_(stdinFd),
      stdoutFd_(stdoutFd),
      terminal_(std::move(terminal)),
      line_(stdinFd, stdoutFd, std::move(telnet)) {}

PosixPlatform::HeldNotices::~HeldNotices() {
    for (const std::string& line : lines) WriteNotice(line);
}

LocalTime PosixPlatform::Now() {
    timespec clock{};
    clock_gettime(CLOCK_REALTIME, &clock);
    std::time_t now = clock.tv_sec;
    std::tm parts{};
    localtime_r(&now, &parts);
    return {.year = parts.tm_year + 1900,
            .month = parts.tm_mon + 1,
            .day = parts.tm_mday,
            .hour = parts.tm_hour,
            .minute = parts.tm_min,
            .second = parts.tm_sec,
            .millisecond = static_cast<int>(clock.tv_nsec / 1000000)};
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
    Block(untilMs, wakeOnInput ? Wake::kOnInput : Wake::kAtTheEnd);
}

void PosixPlatform::WaitToSend(int64_t untilMs) {
    Block(untilMs, Wake::kOnRoomOrKey);
}

void PosixPlatform::Block(int64_t untilMs, Wake wake) {
    FdLine* line = line_.Active();
    // The frame the door has made goes out whole before it waits.
    if (line != nullptr) line->FlushOutput();
    BeforeWait();
    size_t pendingAtStart = line != nullptr ? line->PendingOutput() : 0;
    for (;;) {
        if (HangupRequested()) return;
        // The poll() below sees an end of file or a hang-up on the line itself.
        if (line != nullptr && line->LostSoFar()) return;
        if (wake == Wake::kOnInput && InputWaiting()) return;
        if (wake == Wake::kOnRoomOrKey) {
            if (line == nullptr || line->PendingOutput() < pendingAtStart) return;
            if (terminal_ != nullptr && terminal_->KeyWaiting()) return;
        }
        int64_t left = untilMs - MonotonicMs();
        if (left <= 0) return;

        pollfd fds[4];
        nfds_t count = 0;
        int lineAt = -1, outputAt = -1, terminalAt = -1, wakeAt = -1;
        if (line != nullptr && line->PollFd() >= 0) {
            lineAt = static_cast<int>(count);
            fds[count++] = {line->PollFd(), line->PollEvents(), 0};
        }
        if (line != nullptr && line->OutputPollFd() >= 0) {
            outputAt = static_cast<int>(count);
            fds[count++] = {line->OutputPollFd(), POLLOUT, 0};
        }
        if (terminal_ != nullptr && !terminalGone_ && terminal_->InputFd() >= 0) {
            terminalAt = static_cast<int>(count);
            fds[count++] = {terminal_->InputFd(), POLLIN, 0};
        }
        if (SignalWakeFd() >= 0) {
            wakeAt = static_cast<int>(count);
            fds[count++] = {SignalWakeFd(), POLLIN, 0};
        }
        const bool watchCarrier = line != nullptr && line->WatchesCarrier();
        int timeout = static_cast<int>(std::min<int64_t>(
            watchCarrier ? std::min(left, kLongestPollMs) : left, std::numeric_limits<int>::max()));
        if (poll(fds, count, timeout) <= 0) continue;  // timed out, or a signal: look again

        if (lineAt >= 0 && fds[lineAt].revents != 0) line->OnPollEvents(fds[lineAt].revents);
        if (outputAt >= 0 && fds[outputAt].revents != 0) line->FlushOutput();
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

bool PosixPlatform::StandardErrorIsTheCaller() const {
    std::vector<int> callerFds;
    if (line_.OnStandardIo()) {
        callerFds = {stdinFd_, stdoutFd_};
    } else if (line_.SocketFd() >= 0) {
        callerFds = {line_.SocketFd()};  // a host may hand the socket over as standard error too
    } else {
        return false;
    }
    struct stat error {};
    if (fstat(2, &error) != 0) return false;
    for (int fd : callerFds) {
        struct stat line {};
        if (fstat(fd, &line) == 0 && line.st_dev == error.st_dev && line.st_ino == error.st_ino)
            return true;
    }
    return false;
}

void PosixPlatform::Notice(const std::string& line) {
    if (StandardErrorIsTheCaller()) return;
    if (terminal_ != nullptr) {
        heldNotices_.lines.push_back(line);
        return;
    }
    WriteNotice(line);
}

void PosixPlatform::DosVersion(int& major, int& minor) {
    major = 7;
    minor = 10;
}

void PosixPlatform::RunShell() {
    if (terminal_ == nullptr) return;
    // The caller sees what the door said before the sysop left for the shell.
    if (FdLine* line = line_.Active()) line->FlushOutput();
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
        signal(SIGXFSZ, SIG_DFL);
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
