/*
 * Gives the door a socket line in one of two ways: one end of a socket pair passed at start, or a
 * listener whose address is put into the arguments and which then waits for the door to connect.
 * Either way fd_ ends up as the caller's end, non-blocking, and DoorCaller does the rest. FromLine
 * and ToLine translate telnet between that socket and the terminal; without telnet they pass bytes
 * unchanged, though FromLine still records the wire.
 */
#include "socket_caller.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace ruf::driver {

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Buffers about as small as a pty's, so a caller who stops reading holds the door up soon.
void SmallBuffers(int fd) {
    int size = 4096;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

// A listening socket and the address the door is told of.
int Listen(const SocketCallerOptions& options, std::string& address) {
    if (options.kind == SocketKind::kUnix) {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        // The path must leave room for a closing zero byte, which comes from the zeroed `where`,
        // as copy adds none. With a 108-byte sun_path the longest path is 107.
        if (fd < 0 || options.unixPath.size() >= sizeof where.sun_path) Fail("unix socket");
        options.unixPath.copy(where.sun_path, options.unixPath.size());
        // bind fails when the path exists, as it does after an earlier run.
        unlink(options.unixPath.c_str());
        if (bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 || listen(fd, 1) != 0)
            Fail("listen on " + options.unixPath);
        address = options.unixPath;
        return fd;
    }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof where;
    if (fd < 0) Fail("tcp socket");
    SmallBuffers(fd);  // taken over by the accepted connection
    // The port was left 0, so the kernel picks a free one and getsockname writes it back into
    // `where` for the address below.
    if (bind(fd, reinterpret_cast<sockaddr*>(&where), length) != 0 || listen(fd, 1) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&where), &length) != 0)
        Fail("listen on a loopback port");
    address = "127.0.0.1:" + std::to_string(ntohs(where.sin_port));
    return fd;
}

}  // namespace

SocketCaller::SocketCaller(const SocketCallerOptions& options)
    : DoorCaller(options.answerProbe, options.charset), telnet_(options.telnet) {
    SpawnRequest request{.binary = options.binary,
                         .args = options.args,
                         .environment = options.environment,
                         .workingDirectory = options.workingDirectory};
    if (options.kind == SocketKind::kHanded) {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) Fail("socketpair");
        SmallBuffers(pair[0]);
        SmallBuffers(pair[1]);
        fd_ = pair[1];
        request.handedFds.emplace_back(pair[0], options.doorFd);
        // This class's destructor does not run when its constructor throws, so the caller's end is
        // closed here too, although fd_ holds it.
        try {
            StartDoor(request, options.captureStandardError);
        } catch (...) {
            close(pair[0]);
            close(pair[1]);
            throw;
        }
        close(pair[0]);  // the door holds its end now
    } else {
        std::string address;
        int listener = Listen(options, address);
        // Has to come after Listen, which settles the port, and before the door starts. Only a
        // whole argument is replaced, not a part of one.
        for (std::string& arg : request.args)
            if (arg == SocketCallerOptions::kAddress) arg = address;
        try {
            StartDoor(request, options.captureStandardError);
            // If this throws, the door is already running; the base destructor then releases the
            // child.
            AwaitConnection(listener, options.connectTimeoutMs);
        } catch (...) {
            close(listener);
            throw;
        }
        close(listener);
    }
    // ReadAvailable would block on an idle line without this. The door's end has flags of its own
    // and is not changed.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

SocketCaller::~SocketCaller() {
    child_.reset();  // the door goes before its line does
    CloseLine();
}

void SocketCaller::AwaitConnection(int listener, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd slots[2] = {{listener, POLLIN, 0}, {child_->ExitFd(), POLLIN, 0}};
        // Without a pidfd only the listener is polled, and the 50 ms limit brings the loop round
        // to TryReap.
        poll(slots, child_->ExitFd() >= 0 ? 2 : 1, 50);
        // Checked before the exit, so a door that connected and ended at once is still accepted
        // and its output can be read.
        if (slots[0].revents & POLLIN) {
            fd_ = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd_ < 0) Fail("accept");
            return;
        }
        if (child_->TryReap()) throw std::runtime_error("the door ended without connecting");
    }
    throw std::runtime_error("the door did not connect");
}

void SocketCaller::CloseLine() {
    if (fd_ >= 0) close(fd_);
    // Makes LineFd report the hang-up, and lets the destructor call this after HangUp.
    fd_ = -1;
}

std::string SocketCaller::FromLine(std::string_view bytes) {
    wire_.append(bytes);
    if (!telnet_) return std::string(bytes);
    // A telnet client's view: IAC IAC is 255, any other command is not shown.
    std::string shown;
    // telnetState_ outlives the call because a command can be split between reads. The bytes FF FB
    // 01 41 go through kCommand and kOption back to kData, and only the 41 is shown.
    for (char c : bytes) {
        auto byte = static_cast<uint8_t>(c);
        switch (telnetState_) {
            case Telnet::kData:
                if (byte == 0xFF) {
                    telnetState_ = Telnet::kCommand;
                } else {
                    shown += c;
                }
                break;
            case Telnet::kCommand:
                if (byte == 0xFF) shown += c;
                // FB to FE (WILL, WONT, DO, DONT) have one option byte to skip, and FA opens a
                // subnegotiation of any length. Other commands end here, and so does a doubled FF
                // after showing one.
                telnetState_ = byte >= 0xFB && byte <= 0xFE ? Telnet::kOption
                               : byte == 0xFA               ? Telnet::kSub
                                                            : Telnet::kData;
                break;
            case Telnet::kOption:
                telnetState_ = Telnet::kData;
                break;
            case Telnet::kSub:
                if (byte == 0xFF) telnetState_ = Telnet::kSubCommand;
                break;
            case Telnet::kSubCommand:
                // Only FF F0 closes a subnegotiation. A doubled FF inside it is data and returns
                // to kSub, so an F0 that follows the pair does not end it early.
                telnetState_ = byte == 0xF0 ? Telnet::kData : Telnet::kSub;
                break;
        }
    }
    return shown;
}

// Typed FF 0D goes out as FF FF 0D 00. The probe's reply also comes this way but has neither byte,
// so it is unchanged; SendRaw skips this step.
std::string SocketCaller::ToLine(std::string_view typed) {
    if (!telnet_) return std::string(typed);
    std::string line;
    for (char c : typed) {
        line += c;
        if (c == '\r') line += '\0';  // Enter, as a telnet client sends it
        if (static_cast<uint8_t>(c) == 0xFF) line += c;
    }
    return line;
}

}  // namespace ruf::driver
