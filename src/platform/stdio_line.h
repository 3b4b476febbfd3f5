// The caller on the connection the BBS hands over on standard input and output (/FD). The fds
// are shared with the BBS, so they stay blocking and are only read or written after poll().
// A tty on standard input is put into raw mode for the session and given back as it was.
#pragma once

#include <termios.h>

#include "platform/fd_line.h"

namespace ruf {

class StdioLine : public FdLine {
  public:
    explicit StdioLine(int inFd = 0, int outFd = 1) : in_(inFd), out_(outFd) {}
    ~StdioLine() override;
    StdioLine(const StdioLine&) = delete;
    StdioLine& operator=(const StdioLine&) = delete;

    // Succeeds when the input fd is open for reading and the output fd for writing; the port
    // number means nothing here.
    bool Open(int port, bool fossil) override;
    // Stops using the line. The tty stays raw until the line is destroyed, so a port refresh
    // never leaves a gap where the tty would echo the caller's keys.
    void Close() override;

  private:
    void RestoreTty();

    int in_;
    int out_;
    bool ttyRaw_ = false;
    termios original_{};
};

// Puts a tty that a StdioLine made raw back as it was; safe to call from a signal handler.
void RestoreStdioTtyFromSignal();

}  // namespace ruf
