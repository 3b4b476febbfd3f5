// The platform's one line to the caller: at every Open it takes the BBS's connection on
// standard input and output (fossil) or the COM device, and passes everything else on.
#pragma once

#include "platform/stdio_line.h"
#include "platform/uart_line.h"

namespace ruf {

class CallerLine : public SerialLine {
  public:
    explicit CallerLine(int stdinFd = 0, int stdoutFd = 1) : stdio_(stdinFd, stdoutFd) {}

    bool Open(int port, bool fossil) override;
    void Close() override;
    bool IsOpen() const override { return active_ != nullptr && active_->IsOpen(); }
    void PurgeInput() override;
    bool InputReady() override;
    uint8_t ReadByte() override;
    bool Send(std::string_view bytes) override;
    size_t PendingOutput() override;
    bool CarrierLost() override;

    // The backend in use, for the platform's wait; nullptr before the first Open.
    FdLine* Active() { return active_; }
    // The caller is on the BBS's connection on standard input and output.
    bool OnStandardIo() const { return active_ == &stdio_; }

  private:
    UartLine uart_;
    StdioLine stdio_;
    FdLine* active_ = nullptr;
};

}  // namespace ruf
