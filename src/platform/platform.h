// The services the door needs from the machine: time, waits, the caller's line, the sysop's
// keyboard and tty, the environment and the sysop's shell. main installs the real ones, tests
// install their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ruf {

class SysopTty;

struct LocalTime {
    int year = 1995;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;  // into the second, so a wait can end on the next one
};

// One serial line to the caller: a UART device, the connection the BBS hands over on
// standard input and output, or a test line.
class SerialLine {
  public:
    virtual ~SerialLine() = default;
    // port is COMn (1-15); with fossil the BBS's connection on fd 0/1 is used instead.
    // Returns false when the device cannot be opened.
    virtual bool Open(int port, bool fossil) = 0;
    // Releases the line without hanging up the caller.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual void PurgeInput() = 0;
    virtual bool InputReady() = 0;
    // The next received byte, 0 when none is waiting.
    virtual uint8_t ReadByte() = 0;
    // Queues the bytes behind those sent before and writes what the line takes now; never
    // waits for the caller. False when the line is down (nothing more will go out).
    virtual bool Send(std::string_view bytes) = 0;
    // Bytes sent that the line has not taken yet; they go out during the platform's waits.
    virtual size_t PendingOutput() = 0;
    virtual bool CarrierLost() = 0;
    // The caller's socket, named by the drop file or the command line, with or without
    // telnet on it; opened again after a Close (the port refresh) it goes on where it was.
    // The socket stays open for the host whatever happens. False when fd is no socket, and
    // on a line that has no sockets (a serial device).
    virtual bool OpenSocket(int /*fd*/, bool /*telnet*/) { return false; }
};

// What the command line's options say of the caller's connection.
enum class TelnetChoice : uint8_t {
    kByHost,  // on, unless the drop file names a host whose socket carries no telnet
    kOn,      // --telnet
    kOff,     // --raw, and a connection the door made itself
};
enum class CallerCharset : uint8_t {
    kProbed,  // the terminal is asked
    kCp437,   // --cp437
    kUtf8,    // --utf8
};
struct CallerConnection {
    int socketFd = -1;  // --socket N, or the socket --connect or --unix made; -1 none
    TelnetChoice telnet = TelnetChoice::kByHost;
    CallerCharset charset = CallerCharset::kProbed;
};

// The sysop's keyboard. A key is "" (none), one character, or character 0 followed by the
// PC scan code of an extended key.
class Keyboard {
  public:
    virtual ~Keyboard() = default;
    virtual std::string ReadKey() = 0;
    virtual bool KeyWaiting() = 0;
};

class Platform {
  public:
    virtual ~Platform() = default;

    virtual LocalTime Now() = 0;
    // Milliseconds on a clock that never goes back; waits are measured on it.
    virtual int64_t MonotonicMs() = 0;
    // Blocks until untilMs on the monotonic clock, or earlier when a hang-up arrives or, with
    // wakeOnInput, when a byte or key is waiting. Runs the hook before waits first. The line's
    // pending output goes out meanwhile, as far as the caller takes it.
    virtual void Wait(int64_t untilMs, bool wakeOnInput) = 0;
    // The same wait for a line that holds output back: ends as soon as the line has taken
    // some of it, a key is waiting at the local keyboard, a hang-up or carrier loss, or at
    // untilMs.
    virtual void WaitToSend(int64_t untilMs) = 0;
    // True while a sysop's terminal shows the local screen, so what the door keeps up to date
    // on it each second is worth waking for.
    virtual bool LocalTerminalShown() = 0;

    virtual SerialLine& Line() = 0;
    virtual Keyboard& Keys() = 0;
    // The sysop's tty, nullptr when there is none (headless, /FD, the tests).
    virtual SysopTty* SysopTerminal() = 0;
    // What every Wait and WaitToSend runs first: the sysop's console draws its frame there,
    // so a board of a hundred PrintAt calls reaches the tty as one frame.
    void SetBeforeWait(std::function<void()> hook) { beforeWait_ = std::move(hook); }

    // The command line as DOS gives it: the arguments joined by blanks.
    virtual std::string CommandLine() = 0;
    virtual std::optional<std::string> GetEnv(const std::string& name) = 0;
    // A line for whoever started the door (a failure, a setting of theirs that was ignored);
    // it goes to standard error, which hosts keep in their log, never onto the caller's line
    // or the local screen.
    virtual void Notice(const std::string& line) = 0;
    virtual void DosVersion(int& major, int& minor) = 0;
    // Runs the sysop's interactive shell on the local terminal and waits for it.
    virtual void RunShell() = 0;
    // SIGHUP or SIGTERM arrived: the BBS says the caller is gone.
    virtual bool HangupRequested() = 0;
    // The caller's connection as the command line's options gave it.
    virtual CallerConnection Connection() = 0;

  protected:
    void BeforeWait() {
        if (beforeWait_) beforeWait_();
    }

  private:
    std::function<void()> beforeWait_;
};

// "hh:mm", as the clock reads on the status line, in the chat and in the files.
std::string ClockText(const LocalTime& time);

Platform& System();
void InstallPlatform(Platform* platform);

}  // namespace ruf
