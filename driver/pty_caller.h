// The caller's end of a door session on a real pseudo-terminal: starts the door binary, reads
// what it sends into a caller-side screen (our ANSI interpreter) and keeps the raw bytes,
// answers the ANSI probe, types keys, hangs up or signals, and waits for the exit with the
// child's CPU time and peak memory. Used by the end-to-end tests and the benchmarks.
//
//   ruf::driver::CallerOptions options;
//   options.binary = RUF_BINARY;
//   options.args = {"RUF.CFG", "/FD"};
//   options.workingDirectory = doorDirectory;
//   ruf::driver::PtyCaller caller(options);         // the door is running now
//   caller.WaitForText("Press", 10000);
//   caller.Send("\r");
//   caller.HangUp();
//   auto status = caller.WaitForExit(5000);          // nullopt: still running
#pragma once

#include <termios.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "child_process.h"
#include "pty_pair.h"
#include "terminal/local_screen.h"

namespace ruf::driver {

enum class LineKind {
    // The BBS hands the connection over: the pty slave is the door's fd 0 and 1 and the
    // controlling terminal of its session (a hang-up also sends it SIGHUP). Use with /FD.
    kStdio,
    // A serial line: the door opens the pty slave itself, named in `serialVariable`.
    kSerial,
};

enum class SysopSide {
    kNone,  // the door's own fd 0 and 1 are /dev/null (a serial door started headless)
    kPty,   // a second pty, as a sysop's terminal; its output is drained and kept
};

struct CallerOptions {
    std::string binary;             // the door program, e.g. RUF_BINARY
    std::vector<std::string> args;  // argv[1..], e.g. {"RUF.CFG", "/FD"}
    std::vector<std::pair<std::string, std::string>> environment;  // added to ours
    std::string workingDirectory;                                  // the door's directory
    LineKind line = LineKind::kStdio;
    std::string serialVariable = "RUF_COM1";  // kSerial: set to the caller pty's path
    SysopSide sysop = SysopSide::kNone;       // kSerial only; kStdio has no sysop side
    // kStdio: make the line the door's controlling terminal (as a BBS does). Off, closing
    // the caller's side sends no SIGHUP and the door must notice the line drop by itself.
    bool controllingTty = true;
    bool answerProbe = true;  // reply to ESC[6n with ESC[row;colR from the caller's screen
    int rows = 25;
    int cols = 80;
    // The door's standard error goes to a pipe that is kept (StandardError), not to ours.
    bool captureStandardError = false;
    std::optional<rlim_t> fileSizeLimit;          // as `ulimit -f`
    std::optional<std::pair<uid_t, gid_t>> user;  // the door runs as this user (from root)
};

class PtyCaller {
  public:
    // Opens the pty (or ptys) and starts the door. Throws std::runtime_error on failure.
    explicit PtyCaller(const CallerOptions& options);
    // Kills a door still running.
    ~PtyCaller();
    PtyCaller(const PtyCaller&) = delete;
    PtyCaller& operator=(const PtyCaller&) = delete;

    // Reads whatever has arrived, waiting at most timeoutMs for the first byte (0: no wait).
    // Returns the number of caller bytes taken in. Feeds the screen, answers the probe.
    size_t Pump(int timeoutMs);
    // Pumps until the condition holds (checked after every read) or the time is up.
    bool WaitFor(const std::function<bool()>& condition, int timeoutMs);
    // Text on the caller's screen (any row), or in the bytes received since `fromOffset`.
    bool WaitForText(std::string_view text, int timeoutMs);
    bool WaitForBytes(std::string_view bytes, int timeoutMs, size_t fromOffset = 0);
    // Pumps until nothing has arrived for quietMs (or timeoutMs passed); true if it went quiet.
    bool WaitForQuiet(int quietMs, int timeoutMs);

    // Types on the caller's keyboard (all bytes written, in order).
    void Send(std::string_view bytes);
    // Types on the sysop's terminal (SysopSide::kPty).
    void SendSysop(std::string_view bytes);
    // Off: the sysop's terminal stops reading (a stalled remote session), so its pty fills.
    void SetSysopReading(bool reading) { sysopReading_ = reading; }
    // Off: the caller stops reading the line, so the door's output fills it.
    void SetCallerReading(bool reading) { callerReading_ = reading; }
    int ProbesSeen() const { return probesSeen_; }

    // The caller's screen and every byte the door sent the caller, in order.
    const LocalScreen& Screen() const { return screen_; }
    bool ScreenContains(std::string_view text) const;
    std::string ScreenRow(int row) const { return screen_.RowText(row); }
    const std::string& Received() const { return received_; }
    // Bytes the door wrote to the sysop's terminal (SysopSide::kPty).
    const std::string& SysopReceived() const { return sysopReceived_; }
    // What the door wrote to its standard error so far (captureStandardError).
    const std::string& StandardError();
    // When the first caller byte arrived (nullopt: none yet), and when the door started.
    std::optional<std::chrono::steady_clock::time_point> FirstByteAt() const { return firstByte_; }
    std::chrono::steady_clock::time_point StartedAt() const { return child_->StartedAt(); }

    // The caller drops the line: the caller's end of the pty is closed.
    void HangUp();
    void Signal(int sig) const { child_->Signal(sig); }
    // Pumps both sides until the door exits; nullopt when it still runs after timeoutMs.
    std::optional<ExitStatus> WaitForExit(int timeoutMs);
    bool Running() { return !child_->TryReap().has_value(); }

    double CpuSecondsSoFar() const { return child_->CpuSecondsSoFar(); }
    // The line's settings now (the door's tty under kStdio); false after a hang-up.
    bool LineSettings(termios* settings) const { return line_.SlaveSettings(settings); }
    // The line's settings just before the door started, to compare after it ended.
    const termios& LineSettingsAtStart() const { return lineAtStart_; }
    bool SysopSettings(termios* settings) const;
    const termios& SysopSettingsAtStart() const { return sysopAtStart_; }

  private:
    // The caller's side is open and being read.
    bool Reading() const;
    void Take(std::string_view bytes);
    size_t DrainSysop();

    PtyPair line_;
    std::unique_ptr<PtyPair> sysop_;
    std::unique_ptr<ChildProcess> child_;
    LocalScreen screen_;
    std::string received_;
    std::string sysopReceived_;
    int standardErrorFd_ = -1;  // the read end of the door's standard error
    std::string standardError_;
    size_t probeScan_ = 0;
    int probesSeen_ = 0;
    bool answerProbe_ = true;
    bool sysopReading_ = true;
    bool callerReading_ = true;
    termios lineAtStart_{};
    termios sysopAtStart_{};
    std::optional<std::chrono::steady_clock::time_point> firstByte_;
};

}  // namespace ruf::driver
