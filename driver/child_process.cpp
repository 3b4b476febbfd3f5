/*
 * Builds the program's arguments and environment, forks, and lets the child arrange its session,
 * descriptors, limits and user before it executes the program. A close-on-exec pipe tells the
 * constructor how that went: end of file means the program runs, an errno value means a step
 * failed. Afterwards the object holds the only right to reap the child, and the stored exit status
 * marks that this has happened. Signals and /proc readings check that status first, because a
 * reaped process id may belong to another process.
 */
#include "child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/close_range.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace ruf::driver {

namespace {

// Everything the child needs, built before the fork: after it only async-signal-safe calls.
struct ExecImage {
    // The stores own the text, and the pointer lists below refer into it. Moving the image keeps
    // those pointers valid, but a copy's would still point into the original.
    std::vector<std::string> argvStore;
    std::vector<std::string> envStore;
    std::vector<char*> argv;
    std::vector<char*> envp;
};

ExecImage BuildImage(const SpawnRequest& request) {
    ExecImage image;
    image.argvStore.push_back(request.binary);
    for (const auto& arg : request.args) image.argvStore.push_back(arg);
    // Keyed by name, so a variable the request sets replaces the inherited one instead of
    // appearing twice. The split is at the first equals sign: "A=b=c" has the value "b=c".
    std::map<std::string, std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        auto equals = text.find('=');
        if (equals != std::string::npos) env[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : request.environment) env[name] = value;
    for (const auto& [name, value] : env) image.envStore.push_back(name + "=" + value);
    // Pointers are taken only once the stores are full, since a growing vector moves its strings
    // and short ones keep their text inside the object.
    for (auto& arg : image.argvStore) image.argv.push_back(arg.data());
    image.argv.push_back(nullptr);
    for (auto& entry : image.envStore) image.envp.push_back(entry.data());
    image.envp.push_back(nullptr);
    return image;
}

[[noreturn]] void ChildFail(int reportFd) {
    // Saved first, as the write may change errno.
    int error = errno;
    [[maybe_unused]] ssize_t written = write(reportFd, &error, sizeof error);
    _exit(127);
}

[[noreturn]] void RunChild(const SpawnRequest& request, const ExecImage& image, int nullFd,
                           int reportFd) {
    // A signal mask and ignored signals survive an exec, so both are put back to the defaults or
    // the door would inherit the parent's.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGPIPE, SIGCHLD}) signal(sig, SIG_DFL);
    // Must precede the terminal request below, as only a session leader without a controlling
    // terminal can take one.
    if (setsid() < 0) ChildFail(reportFd);
    if (request.controllingTtyFd >= 0 && ioctl(request.controllingTtyFd, TIOCSCTTY, 0) != 0)
        ChildFail(reportFd);
    int in = request.stdinFd >= 0 ? request.stdinFd : nullFd;
    int out = request.stdoutFd >= 0 ? request.stdoutFd : nullFd;
    if (dup2(in, 0) < 0 || dup2(out, 1) < 0) ChildFail(reportFd);
    if (request.stderrFd >= 0 && dup2(request.stderrFd, 2) < 0) ChildFail(reportFd);
    if (request.fileSizeLimit) {
        rlimit limit{*request.fileSizeLimit, *request.fileSizeLimit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) ChildFail(reportFd);
    }
    // Before the directory is entered, so the program gets only as far as that user would.
    if (request.user && (setgroups(0, nullptr) != 0 || setgid(request.user->second) != 0 ||
                         setuid(request.user->first) != 0))
        ChildFail(reportFd);
    if (!request.workingDirectory.empty() && chdir(request.workingDirectory.c_str()) != 0)
        ChildFail(reportFd);
    // Only 0, 1 and 2 reach the door: every other descriptor (the report pipe too) closes
    // at the exec, however many callers the parent holds open.
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        // Where close_range fails, the descriptors are closed right away. The report pipe and the
        // handed ones stay, as they are still needed below.
        for (int fd = 3; fd < 65536; ++fd) {
            bool handed = false;
            for (const auto& [from, to] : request.handedFds) handed = handed || fd == from;
            if (fd != reportFd && !handed) close(fd);
        }
    }
    for (const auto& [from, to] : request.handedFds) {
        // The report pipe must not be the number the door is told of.
        if (reportFd == to) {
            // Takes the lowest free number above the target: with both at 5, the pipe goes to 6 or
            // higher, and a later failure can still be reported.
            int moved = fcntl(reportFd, F_DUPFD_CLOEXEC, to + 1);
            if (moved < 0) ChildFail(reportFd);
            reportFd = moved;
        }
        // dup2 clears close-on-exec on the new descriptor but does nothing when both numbers are
        // equal, so in that case the flag is cleared directly.
        if (from == to ? fcntl(to, F_SETFD, 0) != 0 : dup2(from, to) < 0) ChildFail(reportFd);
    }
    execve(image.argv[0], image.argv.data(), image.envp.data());
    // execve returns only on failure.
    ChildFail(reportFd);
}

double Seconds(const timeval& value) {
    return static_cast<double>(value.tv_sec) + static_cast<double>(value.tv_usec) / 1e6;
}

}  // namespace

ChildProcess::ChildProcess(const SpawnRequest& request) {
    ExecImage image = BuildImage(request);
    int nullFd = open("/dev/null", O_RDWR | O_CLOEXEC);
    int report[2];
    if (nullFd < 0 || pipe2(report, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("spawn set-up: ") + std::strerror(errno));
    // Taken before the fork, so times measured from it include the fork and the exec.
    startedAt_ = std::chrono::steady_clock::now();
    pid_ = fork();
    if (pid_ < 0) {
        close(nullFd);
        close(report[0]);
        close(report[1]);
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    if (pid_ == 0) RunChild(request, image, nullFd, report[1]);
    close(nullFd);
    // The parent's copy of the write end must go, or the read below would never see end of file.
    close(report[1]);
    int childErrno = 0;
    ssize_t got;
    do {
        got = read(report[0], &childErrno, sizeof childErrno);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof childErrno)) {
        // The destructor does not run when a constructor throws, so the failed child is reaped
        // here.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        throw std::runtime_error("cannot start " + request.binary + ": " +
                                 std::strerror(childErrno));
    }
    pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (pidFd_ >= 0) close(pidFd_);
}

std::optional<ExitStatus> ChildProcess::TryReap() {
    // A second wait for the same child would fail, so the first result is kept and returned from
    // then on.
    if (status_ || pid_ <= 0) return status_;
    int raw = 0;
    rusage usage{};
    pid_t got = wait4(pid_, &raw, WNOHANG, &usage);
    // Covers both a child still running, where wait4 gives 0, and an error.
    if (got != pid_) return std::nullopt;
    ExitStatus status;
    status.endedAt = std::chrono::steady_clock::now();
    status.exited = WIFEXITED(raw);
    status.code = status.exited ? WEXITSTATUS(raw) : -1;
    status.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    status.userCpuSeconds = Seconds(usage.ru_utime);
    status.systemCpuSeconds = Seconds(usage.ru_stime);
    status.peakRssKb = usage.ru_maxrss;
    status_ = status;
    return status_;
}

void ChildProcess::Signal(int sig) const {
    if (pid_ > 0 && !status_) kill(pid_, sig);
}

double ChildProcess::CpuSecondsSoFar() const {
    if (pid_ <= 0 || status_) return 0;
    // Nanoseconds on the CPU, where the kernel keeps them; else clock ticks.
    std::ifstream schedstat("/proc/" + std::to_string(pid_) + "/schedstat");
    unsigned long long nanoseconds = 0;
    if (schedstat >> nanoseconds) return static_cast<double>(nanoseconds) / 1e9;
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The program name stands in parentheses and may itself hold spaces or a parenthesis, so
    // counting starts after the last one.
    auto close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // Fields after the name: state is the 3rd field overall, utime the 14th, stime the 15th.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) utime = std::stoull(field);
        if (index == 15) stime = std::stoull(field);
    }
    // With 100 ticks a second, 12 user and 3 system ticks give 0.15 s.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

namespace {

// The number of kB after "name:" in a /proc file of "name: value kB" lines, 0 when absent.
long ProcField(const std::string& path, std::string_view name) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 &&
            line[name.size()] == ':')
            return std::strtol(line.c_str() + name.size() + 1, nullptr, 10);
    }
    return 0;
}

}  // namespace

MemoryUse ChildProcess::MemorySoFar() const {
    if (pid_ <= 0 || status_) return {};
    const std::string proc = "/proc/" + std::to_string(pid_) + "/";
    // Each value comes from a separate read, so they can differ by a moment.
    return {.residentKb = ProcField(proc + "status", "VmRSS"),
            .peakResidentKb = ProcField(proc + "status", "VmHWM"),
            .privateDirtyKb = ProcField(proc + "smaps_rollup", "Private_Dirty")};
}

}  // namespace ruf::driver
