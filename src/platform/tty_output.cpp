#include "platform/tty_output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace ruf {

namespace {

// Far more than any frame; a tty that holds this much back is not reading at all.
constexpr size_t kQueueLimit = 1 << 20;
// CAN ends an escape sequence cut off by a dropped queue, so the repaint after it is read
// from a clean state.
constexpr char kCancel = '\x18';

}  // namespace

bool TtyOutput::Write(std::string_view bytes) {
    if (queue_.size() + bytes.size() > kQueueLimit) {
        queue_.clear();
        dropped_ = true;
        return false;
    }
    if (dropped_) {
        queue_ += kCancel;
        dropped_ = false;
    }
    queue_.append(bytes);
    Flush();
    return true;
}

void TtyOutput::Flush() {
    if (queue_.empty()) return;
    // Non-blocking only for these writes: the tty's open file is shared with the shell.
    int flags = fcntl(fd_, F_GETFL);
    if (flags < 0) return;
    if (!(flags & O_NONBLOCK)) fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
    size_t sent = 0;
    while (sent < queue_.size()) {
        ssize_t n = write(fd_, queue_.data() + sent, queue_.size() - sent);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // EAGAIN: the tty is full for now. Anything else: the tty is gone, and what it
            // was to show goes with it.
            if (!(n < 0 && errno == EAGAIN)) sent = queue_.size();
            break;
        }
    }
    if (!(flags & O_NONBLOCK)) fcntl(fd_, F_SETFL, flags);
    queue_.erase(0, sent);
}

bool TtyOutput::Drain(int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        Flush();
        if (queue_.empty()) return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) return false;
        pollfd slot{fd_, POLLOUT, 0};
        poll(&slot, 1, static_cast<int>(left));
    }
}

}  // namespace ruf
