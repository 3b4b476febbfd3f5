// The platform on a Linux machine: wall and steady clocks, waits that block in poll() on the
// caller's line (both ways), the sysop's keys and the signal pipe, the environment and the
// sysop's shell.
// The sysop's tty and the caller line's telnet filter are handed in (no tty in a headless or
// /FD session).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/caller_line.h"
#include "platform/line_filter.h"
#include "platform/platform.h"
#include "platform/sysop_tty.h"

namespace ruf {

// The words joined by blanks, as DOS hands a command line over.
std::string JoinWords(const std::vector<std::string>& words);

class PosixPlatform : public Platform {
  public:
    PosixPlatform(std::string commandLine, std::unique_ptr<SysopTty> terminal, int stdinFd = 0,
                  int stdoutFd = 1, CallerConnection connection = {},
                  std::unique_ptr<LineFilter> telnet = nullptr);
    // The sysop's terminal is given back first, then the log lines it held appear.

    LocalTime Now() override;
    int64_t MonotonicMs() override;
    void Wait(int64_t untilMs, bool wakeOnInput) override;
    void WaitToSend(int64_t untilMs) override;
    bool LocalTerminalShown() override { return terminal_ != nullptr && !terminalGone_; }
    SerialLine& Line() override { return line_; }
    Keyboard& Keys() override { return keys_; }
    SysopTty* SysopTerminal() override { return terminal_.get(); }
    std::string CommandLine() override { return commandLine_; }
    std::optional<std::string> GetEnv(const std::string& name) override;
    void Notice(const std::string& line) override;
    void DosVersion(int& major, int& minor) override;
    void RunShell() override;
    bool HangupRequested() override;
    CallerConnection Connection() override { return connection_; }

    // The backend in use, for tests that look at its receive buffer.
    FdLine* ActiveLine() { return line_.Active(); }

  private:
    // The terminal's keys, or an empty keyboard when there is no terminal.
    class TerminalKeys : public Keyboard {
      public:
        explicit TerminalKeys(SysopTty* terminal) : terminal_(terminal) {}
        std::string ReadKey() override;
        bool KeyWaiting() override;

      private:
        SysopTty* terminal_;
    };

    enum class Wake { kAtTheEnd, kOnInput, kOnRoomOrKey };

    bool InputWaiting();
    // Standard error is the caller's connection: a notice there would reach the caller.
    bool StandardErrorIsTheCaller() const;
    // The one wait behind Wait and WaitToSend: poll() on the line (input, and room for what
    // waits to go out), the sysop's keys and the signal pipe.
    void Block(int64_t untilMs, Wake wake);

    std::string commandLine_;
    CallerConnection connection_;
    int stdinFd_;
    int stdoutFd_;
    // Notices wait while the sysop's terminal is drawn on (they would tear its frame and
    // vanish with the alternate screen); written once it is given back.
    struct HeldNotices {
        std::vector<std::string> lines;
        ~HeldNotices();
    };
    HeldNotices heldNotices_;             // before terminal_, so destroyed after it
    std::unique_ptr<SysopTty> terminal_;  // destroyed after the line: gives the tty back
    bool terminalGone_ = false;           // its tty hung up; no longer polled
    CallerLine line_;
    TerminalKeys keys_{terminal_.get()};
};

}  // namespace ruf
