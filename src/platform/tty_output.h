// Output to the sysop's tty that never blocks the door: what the tty cannot take now waits in
// a queue and goes out at the next write, so a terminal that stops reading (a remote session
// whose network went away) cannot hold up the caller's call or the way out after a hang-up.
#pragma once

#include <string>
#include <string_view>

namespace ruf {

class TtyOutput {
  public:
    explicit TtyOutput(int fd) : fd_(fd) {}

    // Queues the bytes and writes what the tty takes now. False when the queue grew past its
    // limit and was thrown away: what the terminal shows is unknown, so repaint it whole.
    bool Write(std::string_view bytes);
    // Writes what the tty takes now of the queue.
    void Flush();
    // Gives the queue up to `ms` to go out; true when it all went.
    bool Drain(int ms);
    bool Pending() const { return !queue_.empty(); }

  private:
    int fd_;
    std::string queue_;
    bool dropped_ = false;
};

}  // namespace ruf
