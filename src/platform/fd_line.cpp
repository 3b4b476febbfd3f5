#include "platform/fd_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/signals.h"

namespace ruf {

namespace {
// Writes to a blocking fd shared with the BBS go out in pieces it can take at once after
// POLLOUT (a pipe has a page free then); a non-blocking fd or a socket takes a frame in one.
constexpr size_t kWriteChunk = 4096;
// At the way out, a line that takes nothing for this long keeps the rest of its output...
constexpr int64_t kDrainQuietMs = 2000;
// ...and one that takes it ever so slowly is given no more than this in all.
constexpr int64_t kDrainLongestMs = 30000;

int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
// A purge reads at most this many ringfuls.
constexpr int kPurgeRounds = 64;
}  // namespace

void FdLine::Attach(int inFd, int outFd, bool modemLines) {
    inFd_ = inFd;
    outFd_ = outFd;
    modemLines_ = modemLines;
    const int flags = fcntl(outFd, F_GETFL);
    nonBlocking_ = WritesNeverWait() || (flags >= 0 && (flags & O_NONBLOCK) != 0);
    head_ = count_ = 0;
    down_ = false;
    open_ = true;
}

void FdLine::Detach() {
    open_ = false;
    head_ = count_ = 0;
}

void FdLine::MarkDown() {
    down_ = true;
    pending_.Clear();  // nobody is left to take it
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
        MarkDown();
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
        MarkDown();  // end of file: the other end hung up
    } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
        MarkDown();  // EIO from a hung-up pty, or a broken connection
    }
}

void FdLine::DrainAvailable() {
    // What the door sent goes first: an answer read now may be to it.
    if (open_ && !pending_.Empty()) WritePending();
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
    if (down_ || HangupSignalled() || ModemCarrierLow()) return false;
    // A caller who has left this much unread is not reading at all.
    if (!pending_.Append(bytes)) {
        MarkDown();
        return false;
    }
    // The bytes go out whole when the door waits or reads the line next (FlushOutput), so a
    // frame of many pieces is one write.
    return true;
}

int FdLine::OutputPollFd() const {
    return open_ && !down_ && !pending_.Empty() ? outFd_ : -1;
}

void FdLine::FlushOutput() {
    if (open_) WritePending();
}

bool FdLine::WritePending() {
    while (!down_ && !pending_.Empty()) {
        if (!nonBlocking_) {
            pollfd fd{outFd_, POLLOUT, 0};
            int ready = poll(&fd, 1, 0);
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0 || (fd.revents & (POLLHUP | POLLERR | POLLNVAL))) {
                MarkDown();
                return false;
            }
            if (ready == 0) return false;  // no room now: flow control, or a caller not reading
        }
        std::string_view piece = pending_.Front();
        if (!nonBlocking_) piece = piece.substr(0, kWriteChunk);
        ssize_t put = WriteSome(outFd_, piece.data(), piece.size());
        if (put > 0) {
            pending_.Consume(static_cast<size_t>(put));
        } else if (put < 0 && errno == EINTR) {
            continue;
        } else if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return false;
        } else {
            MarkDown();  // EPIPE, EIO: the caller is gone
            return false;
        }
    }
    return !down_;
}

bool FdLine::DrainOutput() {
    int64_t start = SteadyMs();
    int64_t lastTaken = start;
    for (;;) {
        size_t before = pending_.Size();
        WritePending();
        if (pending_.Empty()) return true;
        int64_t now = SteadyMs();
        if (pending_.Size() < before) lastTaken = now;
        int64_t left = std::min(lastTaken + kDrainQuietMs, start + kDrainLongestMs) - now;
        if (down_ || HangupSignalled() || left <= 0) break;
        pollfd fd{outFd_, POLLOUT, 0};
        poll(&fd, 1, static_cast<int>(left));
    }
    pending_.Clear();
    return false;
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

bool FdLine::LostSoFar() const {
    return open_ && (down_ || HangupSignalled() || ModemCarrierLow());
}

bool FdLine::CarrierLost() {
    if (!open_) return false;
    if (HangupSignalled()) return true;
    // Reading what waits also notices an end of file; the bytes stay in the ring.
    DrainAvailable();
    return down_ || ModemCarrierLow();
}

}  // namespace ruf
