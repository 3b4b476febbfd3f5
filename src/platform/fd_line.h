// What both real lines share: a 2048-byte receive ring filled from a file descriptor, a
// bounded queue of output the fd takes when it has room, and carrier loss seen as end of
// file, EIO, EPIPE or POLLHUP.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "platform/send_queue.h"

namespace ruf {

class FdLine : public SerialLine {
  public:
    static constexpr size_t kReceiveBufferSize = 2048;

    bool IsOpen() const override { return open_; }
    void PurgeInput() override;
    bool InputReady() override;
    uint8_t ReadByte() override;
    bool Send(std::string_view bytes) override;
    size_t PendingOutput() override { return pending_.Size(); }
    bool CarrierLost() override;

    // For the platform's wait: the fd to poll (-1 when there is nothing to watch), the events
    // to ask for (none while the ring is full: the kernel holds the rest and flow control
    // stops the sender), and what to do with the answer.
    int PollFd() const;
    short PollEvents() const;
    virtual void OnPollEvents(short revents);
    // Carrier loss as far as the reads so far tell, without looking at the fd again: what a
    // wait asks between its own poll() calls, which see an end of file themselves.
    bool LostSoFar() const;
    bool HasBufferedInput() const { return count_ > 0; }
    // The fd to poll for room while output waits (-1 when none does), and the writes when
    // poll() says there is some.
    int OutputPollFd() const;
    // Writes what waits, as far as the fd takes it now; the platform calls it before every
    // wait, and every read of the line does first.
    void FlushOutput();
    // DCD is read with TIOCMGET: poll() does not report it, so waits look at it each second.
    bool WatchesCarrier() const { return open_ && modemLines_; }

  protected:
    // Starts using the fds (the same fd twice for a device). modemLines: DCD can be read with
    // TIOCMGET.
    void Attach(int inFd, int outFd, bool modemLines);
    // Stops using them; the ring is emptied, the fds are left to the owner. Output still
    // waiting stays queued for the next Attach (a port refresh) or the drain.
    void Detach();
    // The line stays down until the fds are attached afresh; its pending output is dropped.
    void MarkDown();
    bool Down() const { return down_; }
    // At the way out, before the fds' settings go back: the pending output goes while the
    // line keeps taking it, then what is left is dropped. False when some of it was dropped.
    bool DrainOutput();

    // What a line kind may do its own way: the calls that read and write the fd (read and
    // write here), and what becomes of bytes just read into the ring: they may be filtered
    // in place, and the number kept is returned.
    virtual ssize_t ReadSome(int fd, void* into, size_t size);
    virtual ssize_t WriteSome(int fd, const void* from, size_t size);
    virtual size_t Received(uint8_t* /*bytes*/, size_t count) { return count; }
    // True when WriteSome never blocks whatever the fd's flags, so a frame goes in one call.
    virtual bool WritesNeverWait() const { return false; }

  private:
    // Reads what the fd has without blocking, as far as the ring has room.
    void DrainAvailable();
    void ReadOnce();
    bool ModemCarrierLow() const;
    // One non-blocking pass of writes; false when the fd has no room now or the line is down.
    bool WritePending();

    std::array<uint8_t, kReceiveBufferSize> ring_{};
    size_t head_ = 0;         // index of the oldest byte
    size_t count_ = 0;        // bytes waiting
    uint64_t bytesRead_ = 0;  // off the fd, before the filter
    SendQueue pending_;
    int inFd_ = -1;
    int outFd_ = -1;
    bool open_ = false;
    bool down_ = false;
    bool modemLines_ = false;
    bool nonBlocking_ = false;  // the output fd's writes never wait: one write per flush
};

}  // namespace ruf
