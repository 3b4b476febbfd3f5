// The caller's end of a door session on a real pseudo-terminal, as the door's standard input
// and output or as its serial device, with the sysop's terminal on a second pty when asked
// for. The screen, the probe's answer, typing and the exit are DoorCaller's. Used by the
// end-to-end tests and the benchmarks.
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

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "door_caller.h"
#include "pty_pair.h"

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
    TerminalCharset charset = TerminalCharset::kCp437;
    int rows = 25;
    int cols = 80;
    // The door's standard error goes to a pipe that is kept (StandardError), not to ours.
    bool captureStandardError = false;
    std::optional<rlim_t> fileSizeLimit;          // as `ulimit -f`
    std::optional<std::pair<uid_t, gid_t>> user;  // the door runs as this user (from root)
};

class PtyCaller : public DoorCaller {
  public:
    // Opens the pty (or ptys) and starts the door. Throws std::runtime_error on failure.
    explicit PtyCaller(const CallerOptions& options);
    // Kills a door still running.
    ~PtyCaller() override;

    // Types on the sysop's terminal (SysopSide::kPty).
    void SendSysop(std::string_view bytes);
    // Off: the sysop's terminal stops reading (a stalled remote session), so its pty fills.
    void SetSysopReading(bool reading) { sysopReading_ = reading; }
    // Bytes the door wrote to the sysop's terminal (SysopSide::kPty).
    const std::string& SysopReceived() const { return sysopReceived_; }

    // The line's settings now (the door's tty under kStdio); false after a hang-up.
    bool LineSettings(termios* settings) const { return line_.SlaveSettings(settings); }
    // The line's settings just before the door started, to compare after it ended.
    const termios& LineSettingsAtStart() const { return lineAtStart_; }
    bool SysopSettings(termios* settings) const;
    const termios& SysopSettingsAtStart() const { return sysopAtStart_; }

  protected:
    int LineFd() const override { return line_.MasterOpen() ? line_.Master() : -1; }
    void CloseLine() override { line_.CloseMaster(); }
    int OtherFd() const override;
    void DrainOther() override;

  private:
    PtyPair line_;
    std::unique_ptr<PtyPair> sysop_;
    std::string sysopReceived_;
    bool sysopReading_ = true;
    termios lineAtStart_{};
    termios sysopAtStart_{};
};

}  // namespace ruf::driver
