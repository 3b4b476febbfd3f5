/*
 * Simulates the line, the keyboard and the clock, so that long waits cost no real time. Typed
 * bytes and keys queue up with a due time and become visible when the clock reaches it. Output
 * goes from pending to sent as fast as the simulated line takes it. The two waits drive all this:
 * they jump the clock to the next event that matters, then let the line take more output.
 */
#include "support/test_platform.h"

#include <algorithm>
#include <ctime>

namespace ruf::test {

// A negative time means now. Only the front of the queue is examined, so input must be added in
// time order: a byte due at 500 ms holds back a later entry due at 100.
void TestLine::Type(const std::string& bytes, int64_t atMs) {
    int64_t at = atMs < 0 ? platform_.NowMs() : atMs;
    for (char c : bytes) typed_.push_back({at, c});
}

bool TestLine::Open(int port, bool fossil) {
    // Failed attempts are counted and recorded too.
    ++opens;
    lastPort = port;
    lastFossil = fossil;
    if (fossil ? !fossilUsable : openFails) return false;
    open_ = true;
    return true;
}

bool TestLine::OpenSocket(int fd, bool telnet) {
    lastSocket = fd;
    lastTelnet = telnet;
    return Open(0, false);
}

void TestLine::Close() {
    // Closing a line that is not open is not counted.
    if (open_) ++closes;
    open_ = false;
}

void TestLine::PurgeInput() {
    while (HasDue()) typed_.pop_front();
}

bool TestLine::HasDue() const {
    return !typed_.empty() && typed_.front().atMs <= platform_.NowMs();
}

bool TestLine::InputReady() {
    return open_ && !CarrierLost() && HasDue();
}

uint8_t TestLine::ReadByte() {
    // A 0 can also be a typed NUL, so InputReady has to be asked first.
    if (!open_ || !HasDue()) return 0;
    char c = typed_.front().byte;
    typed_.pop_front();
    return static_cast<uint8_t>(c);
}

bool TestLine::Send(std::string_view bytes) {
    // A closed line swallows the bytes and reports success; only a lost carrier reports failure.
    // Success does not mean the bytes have reached sent, as they may still be pending.
    if (!open_) return true;
    if (CarrierLost()) return false;
    pending.append(bytes);
    TakePending();
    return true;
}

size_t TestLine::PendingOutput() {
    TakePending();
    return pending.size();
}

// The allowance starts afresh from now; a rate of 0 lifts the limit.
void TestLine::TakeAtMost(int bytesPerSecond) {
    bytesPerSecond_ = bytesPerSecond;
    rateFromMs_ = platform_.NowMs();
    takenAtRate_ = 0;
}

// The time is rounded up so that a wait ending there really moves a byte. At 300 bytes a second
// the first is due at 1299 / 300 = 4 ms, while at 3 ms the allowance is still 0.
int64_t TestLine::TakesPendingAtMs() const {
    if (pending.empty()) return -1;
    if (bytesPerSecond_ == 0) return takesAgainAtMs_;
    // The moment the next byte is allowed.
    int64_t next =
        rateFromMs_ + ((takenAtRate_ + 1) * 1000 + bytesPerSecond_ - 1) / bytesPerSecond_;
    return std::max(next, takesAgainAtMs_);
}

void TestLine::TakePending() {
    if (!open_ || pending.empty() || platform_.NowMs() < takesAgainAtMs_) return;
    size_t take = pending.size();
    if (bytesPerSecond_ > 0) {
        // The allowance is the total since the rate was set, less what was taken. At 2400 bytes a
        // second, 100 ms allow 240, so after 200 taken 40 more may go. Time spent idle adds to it.
        int64_t allowed = (platform_.NowMs() - rateFromMs_) * bytesPerSecond_ / 1000 - takenAtRate_;
        take = std::min(take, static_cast<size_t>(std::max<int64_t>(allowed, 0)));
        takenAtRate_ += static_cast<int64_t>(take);
    }
    sent.append(pending, 0, take);
    pending.erase(0, take);
}

bool TestLine::CarrierLost() {
    // The loss is latched in carrier_ once the drop time is reached.
    if (dropAtMs_ >= 0 && platform_.NowMs() >= dropAtMs_) carrier_ = false;
    return open_ && !carrier_;
}

int64_t TestLine::NextEventMs() const {
    return typed_.empty() ? kNever : typed_.front().atMs;
}

void TestKeyboard::Press(const std::string& key, int64_t atMs) {
    pressed_.push_back({atMs < 0 ? platform_.NowMs() : atMs, key});
}

bool TestKeyboard::KeyWaiting() {
    return !pressed_.empty() && pressed_.front().atMs <= platform_.NowMs();
}

std::string TestKeyboard::ReadKey() {
    if (!KeyWaiting()) return "";
    std::string key = pressed_.front().key;
    pressed_.pop_front();
    return key;
}

int64_t TestKeyboard::NextEventMs() const {
    return pressed_.empty() ? kNever : pressed_.front().atMs;
}

TestPlatform::TestPlatform() {
    SetStart(LocalTime{1995, 1, 15, 12, 0, 0});
    console.Attach(*this);
}

void TestPlatform::SetStart(const LocalTime& start) {
    std::tm tm{};
    tm.tm_year = start.year - 1900;
    tm.tm_mon = start.month - 1;
    tm.tm_mday = start.day;
    tm.tm_hour = start.hour;
    tm.tm_min = start.minute;
    tm.tm_sec = start.second;
    // The time already elapsed is subtracted because Now adds it back: after 90 s on the clock,
    // the new start still reads as the present moment. timegm and gmtime_r both work in UTC, so
    // the host's time zone has no effect.
    startEpoch_ = static_cast<int64_t>(timegm(&tm)) - nowMs_ / 1000;
}

std::string TestPlatform::ErrorOutput() const {
    std::string text;
    for (const std::string& line : notices) text += "ruf: " + line + "\n";
    return text;
}

LocalTime TestPlatform::Now() {
    // The door asks many times a second; the calendar is worked out once per second.
    const int64_t second = startEpoch_ + nowMs_ / 1000;
    if (second != nowSecond_) {
        std::time_t t = static_cast<std::time_t>(second);
        std::tm tm{};
        gmtime_r(&t, &tm);
        nowSecond_ = second;
        nowTime_ = LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                             tm.tm_hour,        tm.tm_min,     tm.tm_sec};
    }
    // Set on every call, as it changes while the cached second stays the same.
    nowTime_.millisecond = static_cast<int>(nowMs_ % 1000);
    return nowTime_;
}

void TestPlatform::RecordFrame() {
    // A frame is added only when the screen has changed since the last one, so several changes
    // between two waits show as one frame.
    if (!recordSeenLocally || screen.Generation() == renderedGeneration_) return;
    renderedGeneration_ = screen.Generation();
    for (int row = 1; row <= LocalScreen::kRows; ++row) seenLocally += screen.RowText(row) + "\n";
}

void TestPlatform::Wait(int64_t untilMs, bool wakeOnInput) {
    BeforeWait();
    RecordFrame();
    auto inputWaiting = [&] { return line.HasDue() || keys.KeyWaiting(); };
    // Input already due ends the wait without moving the clock.
    if (wakeOnInput && inputWaiting()) return;
    // onIdle may type an answer, so the input is checked again and the next event is looked up
    // only afterwards.
    if (onIdle && wakeOnInput) {
        onIdle();
        if (inputWaiting()) return;
    }
    // From 1000 ms with a limit of 5000 and a byte due at 2000, the clock goes to 2000, or to 5000
    // if input does not wake. A drop at 1500 stops either. A past drop is left out, or it would
    // keep the clock from advancing.
    int64_t target = untilMs;
    int64_t next = std::min(line.NextEventMs(), keys.NextEventMs());
    if (wakeOnInput) target = std::min(target, next);
    // A hang-up ends every wait.
    if (line.DropMs() >= 0 && line.DropMs() > nowMs_) target = std::min(target, line.DropMs());
    // A target already past leaves the clock where it is, so time never runs backwards.
    nowMs_ = std::max(nowMs_, target);
    line.TakePending();
}

void TestPlatform::WaitToSend(int64_t untilMs) {
    BeforeWait();
    RecordFrame();
    if (hangup || line.CarrierLost() || keys.KeyWaiting()) return;
    // A local key can cut this wait short, but the caller's typed bytes do not.
    int64_t target = std::min(untilMs, keys.NextEventMs());
    if (line.TakesPendingAtMs() > nowMs_) target = std::min(target, line.TakesPendingAtMs());
    if (line.DropMs() >= 0 && line.DropMs() > nowMs_) target = std::min(target, line.DropMs());
    nowMs_ = std::max(nowMs_, target);
    line.TakePending();
}

std::optional<std::string> TestPlatform::GetEnv(const std::string& name) {
    auto it = environment.find(name);
    // Looks only in the test's own map, and keeps an unset variable apart from an empty one.
    if (it == environment.end()) return std::nullopt;
    return it->second;
}

void TestPlatform::DosVersion(int& major, int& minor) {
    major = dosMajor;
    minor = dosMinor;
}

}  // namespace ruf::test
