// The caller's end of a door session over a socket, as the hosts that use one give it: the
// door's end of a socket pair left open in the door (a host's native socket door, named in
// DOOR32.SYS or by --socket), or a port or UNIX path the driver listens on and the door
// connects to (--connect, --unix). With telnet, the caller is a telnet client: typed Enter
// goes as CR NUL and 255 doubled, telnet commands from the door are taken out of what the
// terminal shows and kept on the wire. The screen, the probe's answer and the exit are
// DoorCaller's.
//
//   ruf::driver::SocketCallerOptions options;
//   options.binary = RUF_BINARY;
//   options.args = {"--connect", ruf::driver::SocketCallerOptions::kAddress, "RUF.CFG"};
//   options.kind = ruf::driver::SocketKind::kTcp;
//   ruf::driver::SocketCaller caller(options);      // the door has connected now
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "door_caller.h"

namespace ruf::driver {

enum class SocketKind {
    kHanded,  // a socket pair; the door's end is descriptor doorFd in the door
    kTcp,     // the driver listens on a loopback port, the door connects
    kUnix,    // the driver listens on unixPath, the door connects
};

struct SocketCallerOptions {
    // An argument that is exactly this is replaced by the address the driver listens on
    // (127.0.0.1:port, or the UNIX path).
    static constexpr std::string_view kAddress = "{address}";

    std::string binary;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string workingDirectory;
    SocketKind kind = SocketKind::kHanded;
    int doorFd = 7;        // kHanded
    std::string unixPath;  // kUnix
    bool telnet = false;   // the caller's end speaks telnet
    TerminalCharset charset = TerminalCharset::kCp437;
    bool answerProbe = true;
    int connectTimeoutMs = 20000;  // how long the door may take to connect back
    // The door's standard error goes to a pipe that is kept (StandardError), not to ours.
    bool captureStandardError = false;
};

class SocketCaller : public DoorCaller {
  public:
    // Starts the door (with its standard I/O on /dev/null, as a socket host runs it) and,
    // for a connecting door, waits for it to connect. Throws std::runtime_error when it
    // cannot start or never connects.
    explicit SocketCaller(const SocketCallerOptions& options);
    ~SocketCaller() override;

    // Bytes on the line exactly as given (telnet commands a test writes itself).
    void SendRaw(std::string_view bytes) { WriteLine(bytes); }
    // Every byte the door sent, telnet commands and all.
    const std::string& Wire() const { return wire_; }

  protected:
    int LineFd() const override { return fd_; }
    void CloseLine() override;
    std::string FromLine(std::string_view bytes) override;
    std::string ToLine(std::string_view typed) override;

  private:
    void AwaitConnection(int listener, int timeoutMs);

    bool telnet_;
    int fd_ = -1;
    std::string wire_;
    enum class Telnet { kData, kCommand, kOption, kSub, kSubCommand };
    Telnet telnetState_ = Telnet::kData;
};

}  // namespace ruf::driver
