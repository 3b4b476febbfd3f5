// The caller on a serial device: COMn is the path in the environment variable RUF_COMn, else
// /dev/ttySn-1. Raw 8-bit at the speed the BBS left, RTS/CTS and XON/XOFF, carrier from DCD
// (or, on a device without modem lines such as a pty, until the other end hangs up).
#pragma once

#include <termios.h>

#include <string>

#include "platform/fd_line.h"

namespace ruf {

// The device that stands for COMn.
std::string ComDevicePath(int port);

class UartLine : public FdLine {
  public:
    UartLine() = default;
    ~UartLine() override;
    UartLine(const UartLine&) = delete;
    UartLine& operator=(const UartLine&) = delete;

    // Opens COMn (fossil is not this line's business). False when the device cannot be
    // opened or is no serial device.
    bool Open(int port, bool fossil) override;
    // Stops using the line but keeps the device open and DTR up: closing it could hang up
    // the caller, whom the BBS takes back after the door. A later Open of the same device
    // applies the settings again and sends what was still waiting to go out.
    void Close() override;

  private:
    void ReleaseDevice();

    int fd_ = -1;
    std::string path_;
    termios original_{};  // what the BBS had set, put back when the door is done
};

}  // namespace ruf
