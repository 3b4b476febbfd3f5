// The platform's one line to the caller: at every Open it takes the BBS's connection on
// standard input and output (fossil), the COM device or the caller's socket, and passes
// everything else on.
#pragma once

#include <memory>

#include "platform/line_filter.h"
#include "platform/socket_line.h"
#include "platform/stdio_line.h"
#include "platform/uart_line.h"

namespace ruf {

class CallerLine : public SerialLine {
  public:
    // telnet: the filter for a socket with telnet on (see SocketLine).
    explicit CallerLine(int stdinFd = 0, int stdoutFd = 1,
                        std::unique_ptr<LineFilter> telnet = nullptr)
        : stdio_(stdinFd, stdoutFd), socket_(std::move(telnet)) {}

    bool Open(int port, bool fossil) override;
    void Close() override;
    bool IsOpen() const override { return active_ != nullptr && active_->IsOpen(); }
    void PurgeInput() override;
    bool InputReady() override;
    uint8_t ReadByte() override;
    bool Send(std::string_view bytes) override;
    size_t PendingOutput() override;
    bool CarrierLost() override;
    bool OpenSocket(int fd, bool telnet) override;

    // The backend in use, for the platform's wait; nullptr before the first Open.
    FdLine* Active() { return active_; }
    // The caller is on the BBS's connection on standard input and output.
    bool OnStandardIo() const { return active_ == &stdio_; }
    // The caller's socket, -1 when the caller is on no socket.
    int SocketFd() const { return active_ == &socket_ ? socket_.Fd() : -1; }

  private:
    UartLine uart_;
    StdioLine stdio_;
    SocketLine socket_;
    FdLine* active_ = nullptr;
};

}  // namespace ruf
