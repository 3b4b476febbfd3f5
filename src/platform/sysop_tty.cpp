#include "platform/sysop_tty.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

#include "platform/tty_output.h"

namespace ruf {

namespace {

// Alternate screen, no autowrap (the last column of row 25 must not scroll the screen).
constexpr char kTakeScreen[] = "\x1b[?1049h\x1b[?7l";
// Attributes reset, cursor visible, autowrap back, the normal screen again.
constexpr char kGiveScreen[] = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";

// How long the rest of an ESC sequence may take to arrive before ESC is the ESC key.
constexpr int kEscapeWaitMs = 40;
// Bounds the waits for one read, so a stream of cut-off sequences cannot hold the door.
constexpr int kMaxEscapeWaits = 4;

// The terminals a signal handler puts back: only lock-free atomics and data written before
// the slot is published, so the handler needs no lock.
struct RestoreSlot {
    std::atomic<int> fd{-1};          // the owner's tty; -1: the slot is free
    std::atomic<bool> active{false};  // the tty is in raw mode on the alternate screen
    termios saved{};
};
constexpr int kMaxTerminals = 4;
RestoreSlot restoreSlots[kMaxTerminals];
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// How long the way out gives a slow terminal to take the last frame and the reset.
constexpr int kGiveBackDrainMs = 1000;

class RawTty : public SysopTty {
  public:
    RawTty(int fd, const termios& saved) : fd_(fd), saved_(saved), out_(fd) {
        for (auto& slot : restoreSlots) {
            int expected = -1;
            if (slot.fd.load() != -1) continue;
            slot.saved = saved;
            if (slot.fd.compare_exchange_strong(expected, fd)) {
                slot_ = &slot;
                break;
            }
        }
        Take();
        SetActive(true);
    }

    ~RawTty() override {
        SetActive(false);
        if (slot_) slot_->fd.store(-1);
        if (!suspended_) GiveBack();
    }

    void Write(std::string_view bytes) override {
        if (!suspended_ && !out_.Write(bytes)) redraw_ = true;
    }

    void Flush() override {
        if (!suspended_) out_.Flush();
    }

    bool TakeRedrawNeeded() override { return std::exchange(redraw_, false); }
    bool Suspended() const override { return suspended_; }
    void SetKeys(TtyKeys* keys) override { keys_ = keys; }

    int InputFd() const override { return fd_; }

    void OnReadable() override {
        if (suspended_) return;
        ReadWaiting();
        if (keys_ == nullptr) return;
        for (int i = 0; i < kMaxEscapeWaits && keys_->Pending(); ++i) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, kEscapeWaitMs) <= 0 || !ReadWaiting()) break;
        }
        if (keys_->Pending()) keys_->Settle();
    }

    bool KeyWaiting() override {
        TakeArrivedKeys();
        return keys_ != nullptr && keys_->KeyWaiting();
    }

    std::string ReadKey() override {
        TakeArrivedKeys();
        return keys_ != nullptr ? keys_->ReadKey() : std::string();
    }

    void Suspend() override {
        if (suspended_) return;
        SetActive(false);
        GiveBack();
        suspended_ = true;
    }

    void Resume() override {
        if (!suspended_) return;
        suspended_ = false;
        // Keys typed for the shell are not the door's.
        if (keys_ != nullptr) keys_->Clear();
        Take();
        SetActive(true);
    }

  private:
    void SetActive(bool active) {
        if (slot_) slot_->active.store(active);
    }

    void Take() {
        termios raw = saved_;
        raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
        raw.c_oflag &= ~OPOST;
        raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        raw.c_cflag &= ~(CSIZE | PARENB);
        raw.c_cflag |= CS8;
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        tcsetattr(fd_, TCSADRAIN, &raw);
        out_.Write(kTakeScreen);
        redraw_ = true;
    }

    void GiveBack() {
        out_.Write(kGiveScreen);
        // A terminal that stopped reading gets its settings back at once, not after a drain
        // that would never end.
        bool drained = out_.Drain(kGiveBackDrainMs);
        tcsetattr(fd_, drained ? TCSADRAIN : TCSANOW, &saved_);
    }

    // Reads everything the tty holds into the decoder; false when nothing was there.
    bool ReadWaiting() {
        bool any = false;
        char buffer[256];
        for (;;) {
            ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            if (keys_ != nullptr) keys_->Feed(std::string_view(buffer, static_cast<size_t>(n)));
            any = true;
            if (static_cast<size_t>(n) < sizeof buffer) break;
        }
        return any;
    }

    // Keys are served even when the caller of KeyWaiting/ReadKey did not poll first.
    void TakeArrivedKeys() {
        if (suspended_ || (keys_ != nullptr && keys_->KeyWaiting())) return;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) OnReadable();
    }

    int fd_;
    termios saved_;
    RestoreSlot* slot_ = nullptr;
    bool suspended_ = false;
    bool redraw_ = true;
    TtyOutput out_;
    TtyKeys* keys_ = nullptr;
};

}  // namespace

std::unique_ptr<SysopTty> SysopTty::Open(int fd) {
    termios saved{};
    if (fd < 0 || !isatty(fd) || tcgetattr(fd, &saved) != 0) return nullptr;
    return std::make_unique<RawTty>(fd, saved);
}

void RestoreTerminalsFromSignal() {
    int savedErrno = errno;
    for (auto& slot : restoreSlots) {
        int fd = slot.fd.load();
        if (fd < 0 || !slot.active.exchange(false)) continue;
        // write(), fcntl() and tcsetattr() are async-signal-safe; a short write is left as it
        // is, and a terminal that stopped reading does not hold the crash up.
        int flags = fcntl(fd, F_GETFL);
        if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        ssize_t ignored = write(fd, kGiveScreen, sizeof kGiveScreen - 1);
        (void)ignored;
        if (flags >= 0) fcntl(fd, F_SETFL, flags);
        tcsetattr(fd, TCSANOW, &slot.saved);
    }
    errno = savedErrno;
}

}  // namespace ruf
