// The caller's end of a door session, whatever the line: starts the door, reads what it sends
// into a caller-side screen (our ANSI interpreter, through UTF-8 for a terminal that speaks
// it) and keeps the bytes, answers the cursor-position probe as that terminal would, types
// keys, hangs up or signals, keeps the door's standard error when asked, and waits for the
// exit with the child's CPU time and peak memory. PtyCaller (a pty as the door's standard I/O
// or its serial device) and SocketCaller (a socket handed to the door or one the door
// connects to) are the lines.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "child_process.h"
#include "terminal/local_screen.h"
#include "terminal/utf8_codec.h"

namespace ruf::driver {

enum class TerminalCharset {
    kCp437,  // draws every byte as a PC glyph: the charset probe's three bytes move it 3 columns
    kUtf8,   // reads UTF-8: the charset probe is one zero-width character
};

class DoorCaller {
  public:
    virtual ~DoorCaller();
    DoorCaller(const DoorCaller&) = delete;
    DoorCaller& operator=(const DoorCaller&) = delete;

    // Reads whatever has arrived, waiting at most timeoutMs for the first byte (0: no wait).
    // Returns the number of bytes taken off the line. Feeds the screen, answers the probe.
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
    // Off: the caller stops reading the line, so the door's output fills it.
    void SetCallerReading(bool reading) { callerReading_ = reading; }
    int ProbesSeen() const { return probesSeen_; }

    // The caller's screen, and every byte of the door's output in order as the terminal
    // takes it (on a telnet line, without the telnet commands).
    const LocalScreen& Screen() const { return screen_; }
    bool ScreenContains(std::string_view text) const;
    std::string ScreenRow(int row) const { return screen_.RowText(row); }
    const std::string& Received() const { return received_; }
    // What the door wrote to its standard error so far (when it is captured).
    const std::string& StandardError();
    // When the first byte arrived (nullopt: none yet), and when the door started.
    std::optional<std::chrono::steady_clock::time_point> FirstByteAt() const { return firstByte_; }
    std::chrono::steady_clock::time_point StartedAt() const { return child_->StartedAt(); }
    pid_t Pid() const { return child_->Pid(); }

    // The caller drops the line: the caller's end is closed.
    void HangUp();
    void Signal(int sig) const { child_->Signal(sig); }
    // Pumps every side until the door exits; nullopt when it still runs after timeoutMs.
    std::optional<ExitStatus> WaitForExit(int timeoutMs);
    bool Running() { return !child_->TryReap().has_value(); }
    double CpuSecondsSoFar() const { return child_->CpuSecondsSoFar(); }
    MemoryUse MemorySoFar() const { return child_->MemorySoFar(); }

  protected:
    DoorCaller(bool answerProbe, TerminalCharset charset);
    // captureStandardError: the door's standard error goes to a pipe that is kept
    // (StandardError), not to ours.
    void StartDoor(SpawnRequest request, bool captureStandardError);

    // The caller's end of the line, -1 once it has hung up.
    virtual int LineFd() const = 0;
    virtual void CloseLine() = 0;
    // Another end to keep drained while waiting (the sysop's terminal), -1 for none.
    virtual int OtherFd() const { return -1; }
    virtual void DrainOther() {}
    // What the terminal takes of the bytes off the line, and what goes on the line for
    // typed bytes; the same bytes unless the line speaks telnet.
    virtual std::string FromLine(std::string_view bytes) { return std::string(bytes); }
    virtual std::string ToLine(std::string_view typed) { return std::string(typed); }

    // Reads everything available on a non-blocking fd into `into`; the byte count.
    static size_t ReadAvailable(int fd, std::string* into);
    static void WriteAll(int fd, std::string_view bytes);
    // Writes bytes on the line as they are.
    void WriteLine(std::string_view bytes);

    std::unique_ptr<ChildProcess> child_;

  private:
    // The caller's end is open and being read.
    bool Reading() const { return LineFd() >= 0 && callerReading_; }
    void Take(std::string_view data);
    void Draw(std::string_view data);

    LocalScreen screen_;
    std::string received_;
    int standardErrorFd_ = -1;  // the read end of the door's standard error
    std::string standardError_;
    bool callerReading_ = true;
    size_t probeScan_ = 0;
    int probesSeen_ = 0;
    bool answerProbe_ = true;
    TerminalCharset charset_;
    Utf8ToCp437 utf8_{true};
    std::optional<std::chrono::steady_clock::time_point> firstByte_;
};

}  // namespace ruf::driver
