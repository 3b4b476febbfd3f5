// The caller on a socket: the one a host hands over (named in DOOR32.SYS or by --socket), or
// the one the door made to a host that listens (--connect, --unix). The socket is shared with
// the host, so its flags are left alone: every call is non-blocking by itself and raises no
// SIGPIPE. It is never shut down or closed here; the host takes the caller back afterwards.
// With telnet on, the caller's bytes pass the telnet filter handed in both ways.
#pragma once

#include <memory>

#include "platform/fd_line.h"
#include "platform/line_filter.h"

namespace ruf {

// fd is an open socket of this process.
bool IsOpenSocket(int fd);

class SocketLine : public FdLine {
  public:
    // telnet: the filter a socket with telnet on runs through; without one only raw sockets
    // can be taken.
    explicit SocketLine(std::unique_ptr<LineFilter> telnet = nullptr)
        : filter_(std::move(telnet)) {}
    // The caller gets the last of the output before the host takes the socket back.
    ~SocketLine() override;

    // A socket has no COM port.
    bool Open(int, bool) override { return false; }
    // Takes the socket (false when fd is none, or telnet is asked for with no filter). The
    // same socket again after a Close goes on with its telnet state, and a socket that hung
    // up stays down.
    bool OpenSocket(int fd, bool telnet) override;
    // Stops using the socket and leaves it open.
    void Close() override;

    bool InputReady() override;
    uint8_t ReadByte() override;
    bool Send(std::string_view bytes) override;
    bool CarrierLost() override;
    void OnPollEvents(short revents) override;

    // The socket in use, -1 before the first OpenSocket.
    int Fd() const { return fd_; }

  protected:
    ssize_t ReadSome(int fd, void* into, size_t size) override;
    ssize_t WriteSome(int fd, const void* from, size_t size) override;
    size_t Received(uint8_t* bytes, size_t count) override;
    bool WritesNeverWait() const override { return true; }  // MSG_DONTWAIT

  private:
    // The answers the filter has for the client go out before anything else is done.
    void SendReplies();

    int fd_ = -1;
    bool telnet_ = false;
    std::unique_ptr<LineFilter> filter_;
};

}  // namespace ruf
