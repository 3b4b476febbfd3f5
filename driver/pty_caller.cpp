#include "pty_caller.h"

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

constexpr std::string_view kProbe = "\x1b[6n";

int MsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

// Reads everything available on a non-blocking master into `into`; returns the byte count.
size_t ReadAvailable(int fd, std::string* into) {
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
        return total;  // EAGAIN: nothing more now; EIO or 0: the slave side is gone
    }
}

void WriteAll(int fd, std::string_view bytes) {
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
        throw std::runtime_error(std::string("write to pty: ") + std::strerror(errno));
    }
}

}  // namespace

PtyCaller::PtyCaller(const CallerOptions& options)
    : line_(options.rows, options.cols), answerProbe_(options.answerProbe) {
    SpawnRequest request{.binary = options.binary,
                         .args = options.args,
                         .environment = options.environment,
                         .workingDirectory = options.workingDirectory,
                         .fileSizeLimit = options.fileSizeLimit,
                         .user = options.user};
    if (options.line == LineKind::kStdio) {
        request.stdinFd = request.stdoutFd = line_.Slave();
        if (options.controllingTty) request.controllingTtyFd = line_.Slave();
    } else {
        request.environment.emplace_back(options.serialVariable, line_.SlavePath());
        if (options.sysop == SysopSide::kPty) {
            sysop_ = std::make_unique<PtyPair>(options.rows, options.cols);
            request.stdinFd = request.stdoutFd = request.controllingTtyFd = sysop_->Slave();
            sysop_->SlaveSettings(&sysopAtStart_);
        }
    }
    line_.SlaveSettings(&lineAtStart_);
    int errorPipe[2] = {-1, -1};
    if (options.captureStandardError) {
        // A pipe, not a file: a file-size limit on the door must not silence its reports.
        if (pipe2(errorPipe, O_CLOEXEC) != 0)
            throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        fcntl(errorPipe[0], F_SETFL, O_NONBLOCK);
        request.stderrFd = errorPipe[1];
    }
    try {
        child_ = std::make_unique<ChildProcess>(request);
    } catch (...) {
        if (errorPipe[0] >= 0) {
            close(errorPipe[0]);
            close(errorPipe[1]);
        }
        throw;
    }
    if (errorPipe[1] >= 0) close(errorPipe[1]);
    standardErrorFd_ = errorPipe[0];
}

PtyCaller::~PtyCaller() {
    if (standardErrorFd_ >= 0) close(standardErrorFd_);
}

const std::string& PtyCaller::StandardError() {
    if (standardErrorFd_ >= 0) ReadAvailable(standardErrorFd_, &standardError_);
    return standardError_;
}

void PtyCaller::Take(std::string_view bytes) {
    if (bytes.empty()) return;
    if (!firstByte_) firstByte_ = Clock::now();
    size_t fed = received_.size();
    received_.append(bytes);
    // The reply carries the cursor as it stood when the request arrived.
    for (;;) {
        size_t at = received_.find(kProbe, probeScan_);
        if (at == std::string::npos) break;
        size_t end = at + kProbe.size();
        if (end > fed) {
            screen_.Write(std::string_view(received_).substr(fed, end - fed));
            fed = end;
        }
        probeScan_ = end;
        ++probesSeen_;
        if (answerProbe_ && line_.MasterOpen())
            Send("\x1b[" + std::to_string(screen_.CursorRow()) + ";" +
                 std::to_string(screen_.CursorCol()) + "R");
    }
    screen_.Write(std::string_view(received_).substr(fed));
    probeScan_ = std::max(probeScan_, received_.size() - std::min(received_.size(), size_t{3}));
}

size_t PtyCaller::DrainSysop() {
    if (sysop_ == nullptr || !sysopReading_) return 0;
    return ReadAvailable(sysop_->Master(), &sysopReceived_);
}

bool PtyCaller::Reading() const {
    return line_.MasterOpen() && callerReading_;
}

size_t PtyCaller::Pump(int timeoutMs) {
    pollfd slots[2];
    int count = 0;
    if (Reading()) slots[count++] = {line_.Master(), POLLIN, 0};
    if (sysop_ != nullptr && sysopReading_) slots[count++] = {sysop_->Master(), POLLIN, 0};
    if (count == 0) {
        if (timeoutMs > 0) usleep(static_cast<useconds_t>(timeoutMs) * 1000);
        return 0;
    }
    if (timeoutMs > 0) poll(slots, static_cast<nfds_t>(count), timeoutMs);
    size_t taken = 0;
    if (Reading()) {
        std::string chunk;
        taken = ReadAvailable(line_.Master(), &chunk);
        Take(chunk);
    }
    DrainSysop();
    StandardError();
    return taken;
}

bool PtyCaller::WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (condition()) return true;
        int left = MsLeft(deadline);
        if (left == 0) return false;
        // Wake now and then even without input, so a condition on time or exit is seen.
        Pump(std::min(left, 100));
    }
}

bool PtyCaller::ScreenContains(std::string_view text) const {
    for (int row = 1; row <= LocalScreen::kRows; ++row)
        if (screen_.RowText(row).find(text) != std::string::npos) return true;
    return false;
}

bool PtyCaller::WaitForText(std::string_view text, int timeoutMs) {
    return WaitFor([&] { return ScreenContains(text); }, timeoutMs);
}

bool PtyCaller::WaitForBytes(std::string_view bytes, int timeoutMs, size_t fromOffset) {
    return WaitFor(
        [&] {
            return fromOffset <= received_.size() &&
                   received_.find(bytes, fromOffset) != std::string::npos;
        },
        timeoutMs);
}

bool PtyCaller::WaitForQuiet(int quietMs, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    auto lastInput = Clock::now();
    for (;;) {
        if (Clock::now() - lastInput >= std::chrono::milliseconds(quietMs)) return true;
        int left = MsLeft(deadline);
        if (left == 0) return false;
        if (Pump(std::min(left, quietMs)) > 0) lastInput = Clock::now();
    }
}

void PtyCaller::Send(std::string_view bytes) {
    if (!line_.MasterOpen()) throw std::runtime_error("Send after the caller hung up");
    WriteAll(line_.Master(), bytes);
}

void PtyCaller::SendSysop(std::string_view bytes) {
    if (sysop_ == nullptr) throw std::runtime_error("SendSysop without a sysop terminal");
    WriteAll(sysop_->Master(), bytes);
}

void PtyCaller::HangUp() {
    Pump(0);
    line_.CloseMaster();
}

std::optional<ExitStatus> PtyCaller::WaitForExit(int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (auto status = child_->TryReap()) {
            Pump(0);
            return status;
        }
        int left = MsLeft(deadline);
        if (left == 0) return std::nullopt;
        pollfd slots[3];
        int count = 0;
        if (Reading()) slots[count++] = {line_.Master(), POLLIN, 0};
        if (sysop_ != nullptr && sysopReading_) slots[count++] = {sysop_->Master(), POLLIN, 0};
        if (child_->ExitFd() >= 0) slots[count++] = {child_->ExitFd(), POLLIN, 0};
        // Without a pidfd the exit is only seen by asking again, so ask often.
        int wait = child_->ExitFd() >= 0 ? left : std::min(left, 5);
        poll(slots, static_cast<nfds_t>(count), wait);
        Pump(0);
    }
}

bool PtyCaller::SysopSettings(termios* settings) const {
    return sysop_ != nullptr && sysop_->SlaveSettings(settings);
}

}  // namespace ruf::driver
