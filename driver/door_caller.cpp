/*
 * Runs one door session from the caller's end, over a line that a derived class supplies. The
 * derived constructor opens its line and then calls StartDoor; until that has happened there is no
 * child for the waits to ask. Pump does the reading: bytes pass through FromLine to Take, which
 * keeps them, draws them and answers cursor probes through Send and ToLine. The Wait methods are
 * loops around Pump, so the screen, the received bytes and the captured standard error move on
 * only while one of these calls runs.
 */
#include "door_caller.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace ruf::driver {

namespace {

using Clock = std::chrono::steady_clock;

// The cursor position request, four bytes long; the 3 at the end of Take is this length less one.
constexpr std::string_view kProbe = "\x1b[6n";

// Clamped at 0 because poll takes a negative timeout as "wait for ever". Less than a whole
// millisecond also gives 0, which the wait loops read as time up.
int MsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

}  // namespace

DoorCaller::DoorCaller(bool answerProbe, TerminalCharset charset)
    : answerProbe_(answerProbe), charset_(charset) {}

DoorCaller::~DoorCaller() {
    // Normally null by now, since the derived destructors reset it before their line goes. It
    // still holds the child when a derived constructor threw after StartDoor, as that class's own
    // destructor does not run then.
    child_.reset();
    if (standardErrorFd_ >= 0) close(standardErrorFd_);
}

void DoorCaller::StartDoor(SpawnRequest request, bool captureStandardError) {
    int errorPipe[2] = {-1, -1};
    if (captureStandardError) {
        // A pipe, not a file: a file-size limit on the door must not silence its reports.
        if (pipe2(errorPipe, O_CLOEXEC) != 0)
            throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        // ReadAvailable reads until the pipe is dry, so a blocking read end would stall Pump. The
        // flag is on this end alone; the door's writes still block as usual.
        fcntl(errorPipe[0], F_SETFL, O_NONBLOCK);
        request.stderrFd = errorPipe[1];
    }
    try {
        child_ = std::make_unique<ChildProcess>(request);
    } catch (...) {
        // standardErrorFd_ is not set yet, so the destructor would not close these.
        if (errorPipe[0] >= 0) {
            close(errorPipe[0]);
            close(errorPipe[1]);
        }
        throw;
    }
    // Our copy of the write end has to go, or the pipe would never report end of file after the
    // door's copies are closed.
    if (errorPipe[1] >= 0) close(errorPipe[1]);
    standardErrorFd_ = errorPipe[0];
}

const std::string& DoorCaller::StandardError() {
    if (standardErrorFd_ >= 0) ReadAvailable(standardErrorFd_, &standardError_);
    return standardError_;
}

size_t DoorCaller::ReadAvailable(int fd, std::string* into) {
    size_t total = 0;
    char buffer[4096];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            into->append(buffer, static_cast<size_t>(got));
            total += static_cast<size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        return total;  // EAGAIN: nothing more now; EIO or 0: the door's side is gone
    }
}

// Returns only when every byte is written or the write fails. A full line is polled in steps of
// 100 ms with no limit on the total, and nothing is read from the door meanwhile.
void DoorCaller::WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t put = write(fd, bytes.data(), bytes.size());
        if (put > 0) {
            bytes.remove_prefix(static_cast<size_t>(put));
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && errno == EAGAIN) {
            pollfd slot{fd, POLLOUT, 0};
            poll(&slot, 1, 100);
            continue;
        }
        throw std::runtime_error(std::string("write to the line: ") + std::strerror(errno));
    }
}

void DoorCaller::WriteLine(std::string_view bytes) {
    if (LineFd() < 0) throw std::runtime_error("Send after the caller hung up");
    WriteAll(LineFd(), bytes);
}

void DoorCaller::Draw(std::string_view data) {
    if (charset_ == TerminalCharset::kUtf8) {
        screen_.Write(utf8_.Decode(data));
    } else {
        screen_.Write(data);
    }
}

void DoorCaller::Take(std::string_view data) {
    if (data.empty()) return;
    // Everything before `fed` is already on the screen. Each probe found moves it to the probe's
    // end, so one chunk with text, a probe, more text and a second probe gives two replies with
    // two cursor positions.
    size_t fed = received_.size();
    received_.append(data);
    // The reply carries the cursor as it stood when the request arrived.
    for (;;) {
        size_t at = received_.find(kProbe, probeScan_);
        if (at == std::string::npos) break;
        size_t end = at + kProbe.size();
        if (end > fed) {
            Draw(std::string_view(received_).substr(fed, end - fed));
            fed = end;
        }
        probeScan_ = end;
        ++probesSeen_;
        // An unanswered probe is still counted. With the cursor at row 5, column 12, the reply is
        // ESC[5;12R.
        if (answerProbe_ && LineFd() >= 0)
            Send("\x1b[" + std::to_string(screen_.CursorRow()) + ";" +
                 std::to_string(screen_.CursorCol()) + "R");
    }
    Draw(std::string_view(received_).substr(fed));
    // Steps back three bytes so a probe split between reads is found. If "ab" ESC "[" arrives, the
    // scan restarts at 4 - 3 = 1; when "6n" follows, the probe is found at 2 and ends at 6. The
    // max keeps the scan from going back into a probe already counted.
    probeScan_ = std::max(probeScan_, received_.size() - std::min(received_.size(), size_t{3}));
}

size_t DoorCaller::Pump(int timeoutMs) {
    pollfd slots[2];
    int count = 0;
    if (Reading()) slots[count++] = {LineFd(), POLLIN, 0};
    if (OtherFd() >= 0) slots[count++] = {OtherFd(), POLLIN, 0};
    if (count == 0) {
        // With nothing to poll, sleeping keeps WaitFor from spinning until its deadline.
        if (timeoutMs > 0) usleep(static_cast<useconds_t>(timeoutMs) * 1000);
        return 0;
    }
    if (timeoutMs > 0) poll(slots, static_cast<nfds_t>(count), timeoutMs);
    size_t taken = 0;
    if (Reading()) {
        std::string chunk;
        // Counts bytes as they came off the line, so a read holding only telnet commands returns
        // more than 0 though Take gets an empty string.
        taken = ReadAvailable(LineFd(), &chunk);
        if (taken > 0 && !firstByte_) firstByte_ = Clock::now();
        Take(FromLine(chunk));
    }
    // These two are drained even when the caller has stopped reading the line, so that a stalled
    // caller does not also fill them.
    DrainOther();
    StandardError();
    return taken;
}

bool DoorCaller::WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Tested before the clock, so a timeout of 0 still gives the condition one chance, on what
        // was read earlier.
        if (condition()) return true;
        int left = MsLeft(deadline);
        if (left == 0) return false;
        // Wake now and then even without input, so a condition on time or exit is seen.
        Pump(std::min(left, 100));
    }
}

// Looks at one row at a time; text that wraps onto the next row is not found.
bool DoorCaller::ScreenContains(std::string_view text) const {
    for (int row = 1; row <= LocalScreen::kRows; ++row)
        if (screen_.RowText(row).find(text) != std::string::npos) return true;
    return false;
}

bool DoorCaller::WaitForText(std::string_view text, int timeoutMs) {
    return WaitFor([&] { return ScreenContains(text); }, timeoutMs);
}

// To wait for a reply to typed keys, note Received().size() before Send and pass it as fromOffset;
// an earlier match then does not count.
bool DoorCaller::WaitForBytes(std::string_view bytes, int timeoutMs, size_t fromOffset) {
    return WaitFor(
        [&] {
            return fromOffset <= received_.size() &&
                   received_.find(bytes, fromOffset) != std::string::npos;
        },
        timeoutMs);
}

bool DoorCaller::WaitForQuiet(int quietMs, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    auto lastInput = Clock::now();
    for (;;) {
        // With quietMs 200, a byte taken at 150 ms moves the earliest success to 350 ms. Only
        // bytes off the line restart the count, not the sysop's output.
        if (Clock::now() - lastInput >= std::chrono::milliseconds(quietMs)) return true;
        int left = MsLeft(deadline);
        if (left == 0) return false;
        if (Pump(std::min(left, quietMs)) > 0) lastInput = Clock::now();
    }
}

void DoorCaller::Send(std::string_view bytes) {
    WriteLine(ToLine(bytes));
}

void DoorCaller::HangUp() {
    // Closing discards what has arrived but was not read, so it is taken first, unless the caller
    // has stopped reading.
    Pump(0);
    CloseLine();
}

std::optional<ExitStatus> DoorCaller::WaitForExit(int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (auto status = child_->TryReap()) {
            // Output written just before the exit may still be waiting in the line.
            Pump(0);
            return status;
        }
        int left = MsLeft(deadline);
        if (left == 0) return std::nullopt;
        pollfd slots[3];
        int count = 0;
        if (Reading()) slots[count++] = {LineFd(), POLLIN, 0};
        if (OtherFd() >= 0) slots[count++] = {OtherFd(), POLLIN, 0};
        if (child_->ExitFd() >= 0) slots[count++] = {child_->ExitFd(), POLLIN, 0};
        // Without a pidfd the exit is only seen by asking again, so ask often.
        int wait = child_->ExitFd() >= 0 ? left : std::min(left, 5);
        poll(slots, static_cast<nfds_t>(count), wait);
        Pump(0);
    }
}

}  // namespace ruf::driver
