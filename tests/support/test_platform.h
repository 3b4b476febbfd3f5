// The test platform: a clock that every wait advances, a scripted caller on an in-memory
// line, scripted sysop keys, and the local screen to inspect.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "platform/platform.h"

namespace ruf::test {

class TestPlatform;

class TestLine : public SerialLine {
  public:
    explicit TestLine(TestPlatform& platform) : platform_(platform) {}

    // The caller types bytes at a moment (milliseconds on the test clock; default now).
    void Type(const std::string& bytes, int64_t atMs = -1);
    // The caller's line drops at that moment.
    void DropCarrierAt(int64_t atMs) { dropAtMs_ = atMs; }

    std::string sent;          // everything the door sent, in order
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
    bool CarrierLost() override;
    // A socket line on the test platform: the same in-memory line, the request recorded.
    bool OpenSocket(int fd, bool telnet) override;
    int lastSocket = -1;
    bool lastTelnet = false;

    bool HasDue() const;  // a typed byte whose moment has come
    int64_t NextEventMs() const;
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
    LocalScreen screen;
    std::string commandLine;
    std::map<std::string, std::string> environment;
    int dosMajor = 7;
    int dosMinor = 10;
    int shellRuns = 0;
    // Runs while the sysop's shell would: a test lets time pass or the caller type.
    std::function<void()> onShell;
    bool hangup = false;
    // Called whenever the door is about to wait with nothing waiting: a scripted caller
    // reads what was sent and types its answer.
    std::function<void()> onIdle;
    // The local screen as the sysop saw it before each wait (a frame whenever it changed).
    std::string seenLocally;

    LocalTime Now() override;
    int64_t MonotonicMs() override { return nowMs_; }
    void Wait(int64_t untilMs, bool wakeOnInput) override;
    SerialLine& Line() override { return line; }
    Keyboard& Keys() override { return keys; }
    LocalScreen& Screen() override { return screen; }
    std::string CommandLine() override { return commandLine; }
    std::optional<std::string> GetEnv(const std::string& name) override;
    void DosVersion(int& major, int& minor) override;
    void RunShell() override {
        ++shellRuns;
        if (onShell) onShell();
    }
    bool HangupRequested() override { return hangup; }
    CallerConnection Connection() override { return connection; }
    CallerConnection connection;  // what the command line's options would have given

  private:
    int64_t nowMs_ = 0;
    int64_t startEpoch_ = 0;
    uint64_t renderedGeneration_ = ~0ull;
};

}  // namespace ruf::test
