// The platform on a Linux machine: wall and steady clocks, waits that block in poll() on the
// caller's line, the sysop's keys and the signal pipe, the environment and the sysop's shell.
// The local terminal is handed in (none in a headless or /FD session).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/caller_line.h"
#include "platform/local_terminal.h"
#include "platform/platform.h"

namespace ruf {

// The words joined by blanks, as DOS hands a command line over.
std::string JoinWords(const std::vector<std::string>& words);

class PosixPlatform : public Platform {
  public:
    PosixPlatform(std::string commandLine, std::unique_ptr<LocalTerminal> terminal, int stdinFd = 0,
                  int stdoutFd = 1, CallerConnection connection = {});

    LocalTime Now() override;
    int64_t MonotonicMs() override;
    void Wait(int64_t untilMs, bool wakeOnInput) override;
    SerialLine& Line() override { return line_; }
    Keyboard& Keys() override { return keys_; }
    LocalScreen& Screen() override { return screen_; }
    std::string CommandLine() override { return commandLine_; }
    std::optional<std::string> GetEnv(const std::string& name) override;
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
        explicit TerminalKeys(LocalTerminal* terminal) : terminal_(terminal) {}
        std::string ReadKey() override;
        bool KeyWaiting() override;

      private:
        LocalTerminal* terminal_;
    };

    bool InputWaiting();

    std::string commandLine_;
    CallerConnection connection_;
    std::unique_ptr<LocalTerminal> terminal_;  // destroyed last: gives the sysop's tty back
    bool terminalGone_ = false;                // its tty hung up; no longer polled
    CallerLine line_;
    LocalScreen screen_;
    TerminalKeys keys_{terminal_.get()};
};

}  // namespace ruf
