// The test platform: a clock that every wait advances, a scripted caller on an in-memory
// line, scripted sysop keys, and the sysop's console with the local screen to inspect.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "session/sysop_console.h"

namespace ruf::test {

class TestPlatform;

// A moment that never comes.
inline constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

class TestLine : public SerialLine {
  public:
    explicit TestLine(TestPlatform& platform) : platform_(platform) {}

    // The caller types bytes at a moment (milliseconds on the test clock; default now).
    void Type(const std::string& bytes, int64_t atMs = -1);
    // The caller's line drops at that moment.
    void DropCarrierAt(int64_t atMs) { dropAtMs_ = atMs; }
    // From now until that moment (for ever: kNever) the line takes no byte: the caller
    // stopped reading, or sent XOFF. What the door sends meanwhile waits in `pending`.
    void StopTakingUntil(int64_t atMs) { takesAgainAtMs_ = atMs; }
    // From now on the line takes no more than this many bytes a second: a caller who reads
    // ever so slowly.
    void TakeAtMost(int bytesPerSecond);

    std::string sent;          // everything the line took, in order
    std::string pending;       // sent by the door, not taken yet
    bool openFails = false;    // a COM device that cannot be opened
    bool fossilUsable = true;  // the connection handed over is usable
    int opens = 0;
    int closes = 0;
    int lastPort = 0;
    bool lastFossil = false;

    bool Open(int port, bool fossil) override;
    void Close() override;
    bool IsOpen() const override { return open_; }
    void PurgeInput() override;
    bool InputReady() override;
    uint8_t ReadByte() override;
    bool Send(std::string_view bytes) override;
    size_t PendingOutput() override;
    bool CarrierLost() override;
    // A socket line on the test platform: the same in-memory line, the request recorded.
    bool OpenSocket(int fd, bool telnet) override;
    int lastSocket = -1;
    bool lastTelnet = false;

    bool HasDue() const;  // a typed byte whose moment has come
    int64_t NextEventMs() const;
    // When the line takes its pending output (kNever: not in sight; -1: nothing waits).
    int64_t TakesPendingAtMs() const;
    // Moves what waits into `sent` once the line takes bytes again.
    void TakePending();
    int64_t DropMs() const { return carrier_ ? dropAtMs_ : -1; }

  private:
    struct Typed {
        int64_t atMs;
        char byte;
    };
    TestPlatform& platform_;
    std::deque<Typed> typed_;
    bool open_ = false;
    bool carrier_ = true;
    int64_t dropAtMs_ = -1;
    int64_t takesAgainAtMs_ = -1;
    int bytesPerSecond_ = 0;  // 0: the line takes all it gets
    int64_t rateFromMs_ = 0;
    int64_t takenAtRate_ = 0;
};

class TestKeyboard : public Keyboard {
  public:
    explicit TestKeyboard(TestPlatform& platform) : platform_(platform) {}
    // The sysop presses a key (one character, or "\0" + scan code) at a moment.
    void Press(const std::string& key, int64_t atMs = -1);
    std::string ReadKey() override;
    bool KeyWaiting() override;
    int64_t NextEventMs() const;

  private:
    struct Pressed {
        int64_t atMs;
        std::string key;
    };
    TestPlatform& platform_;
    std::deque<Pressed> pressed_;
};

class TestPlatform : public Platform {
  public:
    TestPlatform();

    // The wall clock at test time 0.
    void SetStart(const LocalTime& start);
    // Advances the test clock (the door's waits do this themselves).
    void Advance(int64_t ms) { nowMs_ += ms; }
    int64_t NowMs() const { return nowMs_; }

    TestLine line{*this};
    TestKeyboard keys{*this};
    // The sysop's console the harness installs, with no tty to draw on, and its local screen.
    SysopConsole console;
    LocalScreen& screen = console.Screen();
    std::string commandLine;
    std::map<std::string, std::string> environment;
    std::vector<std::string> notices;  // the lines the door put on standard error
    // Those lines as the real platform writes them, each behind the program's name.
    std::string ErrorOutput() const;
    int dosMajor = 7;
    int dosMinor = 10;
    int shellRuns = 0;
    // Runs while the sysop's shell would: a test lets time pass or the caller type.
    std::function<void()> onShell;
    bool hangup = false;
    // A sysop's terminal shows the local screen (the door then wakes every second).
    bool localTerminalShown = true;
    // Called whenever the door is about to wait with nothing waiting: a scripted caller
    // reads what was sent and types its answer.
    std::function<void()> onIdle;
    // With recordSeenLocally, the local screen as the sysop saw it before each wait (a frame
    // whenever it changed); off unless a test reads it, since it copies the whole screen.
    bool recordSeenLocally = false;
    std::string seenLocally;

    LocalTime Now() override;
    int64_t MonotonicMs() override { return nowMs_; }
    void Wait(int64_t untilMs, bool wakeOnInput) override;
    bool LocalTerminalShown() override { return localTerminalShown; }
    void WaitToSend(int64_t untilMs) override;
    SerialLine& Line() override { return line; }
    Keyboard& Keys() override { return keys; }
    SysopTty* SysopTerminal() override { return nullptr; }
    std::string CommandLine() override { return commandLine; }
    std::optional<std::string> GetEnv(const std::string& name) override;
    void Notice(const std::string& line) override { notices.push_back(line); }
    void DosVersion(int& major, int& minor) override;
    void RunShell() override {
        ++shellRuns;
        if (onShell) onShell();
    }
    bool HangupRequested() override { return hangup; }
    CallerConnection Connection() override { return connection; }
    CallerConnection connection;  // what the command line's options would have given

  private:
    // A frame of the local screen for `seenLocally`, as the real terminal renders one.
    void RecordFrame();

    int64_t nowMs_ = 0;
    int64_t startEpoch_ = 0;
    int64_t nowSecond_ = -1;  // the epoch second nowTime_ shows
    LocalTime nowTime_;
    uint64_t renderedGeneration_ = ~0ull;
};

}  // namespace ruf::test
