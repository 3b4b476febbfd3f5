#include "platform/fd_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/signals.h"

namespace ruf {

namespace {
// Writes go out in pieces a blocking fd shared with the BBS can take at once after POLLOUT.
constexpr size_t kWriteChunk = 512;
// A send stuck on flow control still looks at the hang-up flag and the carrier this often.
constexpr int kSendPollMs = 1000;
// A purge reads at most this many ringfuls.
constexpr int kPurgeRounds = 64;
}  // namespace

void FdLine::Attach(int inFd, int outFd, bool modemLines) {
    inFd_ = inFd;
    outFd_ = outFd;
    modemLines_ = modemLines;
    head_ = count_ = 0;
    down_ = false;
    open_ = true;
}

void FdLine::Detach() {
    open_ = false;
    head_ = count_ = 0;
}

int FdLine::PollFd() const {
    return open_ && !down_ ? inFd_ : -1;
}

short FdLine::PollEvents() const {
    return count_ < ring_.size() ? POLLIN : 0;
}

void FdLine::OnPollEvents(short revents) {
    if (!open_ || down_) return;
    if ((revents & POLLIN) && count_ < ring_.size()) {
        // Data may still wait behind a hang-up; end of file then tells the line is down.
        ReadOnce();
    } else if (revents & (POLLHUP | POLLERR | POLLNVAL)) {
        down_ = true;
    }
}

void FdLine::ReadOnce() {
    // One read into the free space at the ring's end (wrapping is left to the next read).
    size_t tail = (head_ + count_) % ring_.size();
    size_t room = std::min(ring_.size() - count_, ring_.size() - tail);
    ssize_t got = ReadSome(inFd_, ring_.data() + tail, room);
    if (got > 0) {
        bytesRead_ += static_cast<uint64_t>(got);
        count_ += Received(ring_.data() + tail, static_cast<size_t>(got));
    } else if (got == 0) {
        down_ = true;  // end of file: the other end hung up
    } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
        down_ = true;  // EIO from a hung-up pty, or a broken connection
    }
}

void FdLine::DrainAvailable() {
    while (open_ && !down_ && count_ < ring_.size()) {
        pollfd fd{inFd_, POLLIN, 0};
        if (poll(&fd, 1, 0) <= 0 || fd.revents == 0) return;
        uint64_t before = bytesRead_;
        OnPollEvents(fd.revents);
        if (bytesRead_ == before) return;
    }
}

void FdLine::PurgeInput() {
    if (!open_) return;
    // What waits beyond one ringful goes too; a caller who never stops sending cannot keep
    // us here, though.
    for (int round = 0; round < kPurgeRounds; ++round) {
        head_ = count_ = 0;
        DrainAvailable();
        if (count_ == 0) break;
    }
    head_ = count_ = 0;
}

bool FdLine::InputReady() {
    if (!open_) return false;
    DrainAvailable();
    return count_ > 0;
}

uint8_t FdLine::ReadByte() {
    if (!open_) return 0;
    if (count_ == 0) DrainAvailable();
    if (count_ == 0) return 0;
    uint8_t byte = ring_[head_];
    head_ = (head_ + 1) % ring_.size();
    --count_;
    return byte;
}

bool FdLine::Send(std::string_view bytes) {
    if (!open_) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        if (down_ || HangupSignalled() || ModemCarrierLow()) return false;
        pollfd fd{outFd_, POLLOUT, 0};
        int ready = poll(&fd, 1, kSendPollMs);
        if (ready < 0 && errno != EINTR) {
            down_ = true;
            return false;
        }
        if (ready <= 0) continue;
        if (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            down_ = true;
            return false;
        }
        size_t piece = std::min(kWriteChunk, bytes.size() - done);
        ssize_t put = WriteSome(outFd_, bytes.data() + done, piece);
        if (put > 0) {
            done += static_cast<size_t>(put);
        } else if (put < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
            down_ = true;  // EPIPE, EIO: the caller is gone
            return false;
        }
    }
    return true;
}

ssize_t FdLine::ReadSome(int fd, void* into, size_t size) {
    return read(fd, into, size);
}

ssize_t FdLine::WriteSome(int fd, const void* from, size_t size) {
    return write(fd, from, size);
}

bool FdLine::ModemCarrierLow() const {
    if (!modemLines_) return false;
    int status = 0;
    if (ioctl(inFd_, TIOCMGET, &status) != 0) return false;
    return (status & TIOCM_CAR) == 0;
}

bool FdLine::CarrierLost() {
    if (!open_) return false;
    if (HangupSignalled()) return true;
    // Reading what waits also notices an end of file; the bytes stay in the ring.
    DrainAvailable();
    return down_ || ModemCarrierLow();
}

}  // namespace ruf
