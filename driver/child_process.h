// The door as a child process: started with chosen descriptors, environment and working
// directory in a session of its own, then watched until it exits.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ruf::driver {

struct SpawnRequest {
    std::string binary;
    std::vector<std::string> args;                                 // argv[1..]
    std::vector<std::pair<std::string, std::string>> environment;  // set over the parent's
    std::string workingDirectory;                                  // empty: the parent's
    int stdinFd = -1;                                              // -1: /dev/null
    int stdoutFd = -1;
    int stderrFd = -1;  // -1: the parent's standard error
    // Made the controlling terminal of the child's new session (a tty fd), or -1 for none.
    int controllingTtyFd = -1;
    // Descriptors left open in the door beside 0 and 1, as a host leaves the caller's socket:
    // {the fd here, its number in the door} (3 or above).
    std::vector<std::pair<int, int>> handedFds;
    // As `ulimit -f` sets it: writes past this many bytes fail (or raise SIGXFSZ).
    std::optional<rlim_t> fileSizeLimit;
    // The user and group the program runs as, for a start by root (no supplementary groups).
    std::optional<std::pair<uid_t, gid_t>> user;
};

struct ExitStatus {
    bool exited = false;  // ended through exit(); otherwise killed by `signal`
    int code = -1;        // exit code when `exited`
    int signal = 0;       // the signal that killed it, when not `exited`
    double userCpuSeconds = 0;
    double systemCpuSeconds = 0;
    long peakRssKb = 0;  // peak resident set of the child
    std::chrono::steady_clock::time_point endedAt;
};

// The running child's memory from /proc: resident now and at its peak, and the private
// pages it has written (what one more such process costs the machine).
struct MemoryUse {
    long residentKb = 0;
    long peakResidentKb = 0;
    long privateDirtyKb = 0;
};

class ChildProcess {
  public:
    // Forks and execs; throws std::runtime_error when the program cannot be started.
    explicit ChildProcess(const SpawnRequest& request);
    // A child still running is killed (SIGKILL) and reaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    std::chrono::steady_clock::time_point StartedAt() const { return startedAt_; }
    pid_t Pid() const { return pid_; }

    // A descriptor that becomes readable when the child ends (a pidfd), or -1 where the
    // kernel has none; then poll with a short timeout and call TryReap.
    int ExitFd() const { return pidFd_; }
    // Reaps the child if it has ended; the status stays available afterwards.
    std::optional<ExitStatus> TryReap();
    const std::optional<ExitStatus>& Status() const { return status_; }

    void Signal(int sig) const;
    // CPU seconds (user + system) the running child has used so far.
    double CpuSecondsSoFar() const;
    // Zeros once the child has ended.
    MemoryUse MemorySoFar() const;

  private:
    pid_t pid_ = -1;
    int pidFd_ = -1;
    std::chrono::steady_clock::time_point startedAt_;
    std::optional<ExitStatus> status_;
};

}  // namespace ruf::driver
