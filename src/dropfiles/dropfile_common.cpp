/*
 * Turns drop-file text and record bytes into session values and back, for the format readers and
 * writers. Text numbers are rounded and range-checked before they are narrowed, with the reader
 * number carried along as the error's location. Record getters treat bytes past the end as empty
 * or zero, while the putters grow the record to fit. Nothing is kept here between calls: results
 * go to the return value, the session, the record or the file.
 */
#include "dropfiles/dropfile_common.h"

#include <algorithm>
#include <cmath>

#include "platform/files.h"
#include "platform/platform.h"
#include "platform/run_time_error.h"
#include "session/session.h"

namespace ruf {

namespace {

int64_t RoundedNumber(const std::string& text, int64_t low, int64_t high, int location) {
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    double value = std::nearbyint(LeadingNumber(text));
    // Checked before the cast, since converting an out-of-range double to an integer is undefined;
    // the negated form also rejects NaN. For a short, 32767.4 rounds to 32767 and passes, 32767.5
    // rounds to 32768 and throws.
    if (!(value >= static_cast<double>(low) && value <= static_cast<double>(high)))
        throw RunTimeError{errors::kOverflow, location};
    return static_cast<int64_t>(value);
}

}  // namespace

int16_t ShortNumber(const std::string& text, int location) {
    return static_cast<int16_t>(RoundedNumber(text, INT16_MIN, INT16_MAX, location));
}

int32_t LongNumber(const std::string& text, int location) {
    return static_cast<int32_t>(RoundedNumber(text, INT32_MIN, INT32_MAX, location));
}

// Takes 64 bits so the caller can compute the sum or product wide; one already wrapped to 16 bits
// would pass unnoticed.
int16_t CheckedShort(int64_t value, int location) {
    if (value < INT16_MIN || value > INT16_MAX) throw RunTimeError{errors::kOverflow, location};
    return static_cast<int16_t>(value);
}

std::string PrintableText(const std::string& text) {
    std::string printable = text;
    for (char& c : printable) {
        // Where char is signed, bytes 128-255 would be negative and fall under 32 without this
        // cast.
        const auto code = static_cast<unsigned char>(c);
        if (code < 32 || code == 127) c = '?';
    }
    return printable;
}

std::string Mid(const std::string& text, size_t start, size_t length) {
    // Position 0 or one past the text gives an empty string; unchecked, start - 1 would wrap and
    // substr would throw.
    return start >= 1 && start <= text.size() ? text.substr(start - 1, length) : "";
}

std::string Decimal(int64_t value) {
    return std::to_string(value);
}

void SetLogonTime(DoorSession& session, const std::string& hhmm) {
    session.caller.logonTime = hhmm;
    // Taking the minutes from the end makes the separator irrelevant: "14:05" and "1405" both give
    // 14 * 60 + 5 = 845.
    const std::string last = hhmm.size() >= 2 ? hhmm.substr(hhmm.size() - 2) : hhmm;
    const double minute =
        std::nearbyint(LeadingNumber(hhmm.substr(0, 2))) * 60 + std::nearbyint(LeadingNumber(last));
    session.caller.logonMinute = static_cast<int16_t>(minute);
}

void SetLogonTimeToNow(DoorSession& session) {
    SetLogonTime(session, ClockText());
}

std::string ClockText() {
    return ClockText(System().Now());
}

std::string TodayText() {
    const LocalTime now = System().Now();
    return TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" + TwoDigits(now.year);
}

bool PortFromText(DoorSession& session) {
    const std::string& text = session.line.comPortText;
    // "COM0", which DorinfoLine writes for a local session, gives 0 and so reads back as no port.
    const double port = std::nearbyint(LeadingNumber(text.size() > 3 ? text.substr(3) : ""));
    if (port >= 1 && port <= 15) {
        session.line.comPort = static_cast<int16_t>(port);
        return true;
    }
    session.line.comPort = 0;
    return false;
}

void MakeSessionLocal(DoorSession& session) {
    session.line.comPort = 0;
    session.line.localMode = true;
    session.line.callerBaud = "LOCAL";
}

std::string SiblingPath(const std::string& path, size_t cut, const std::string& name) {
    cut = std::min(cut, path.size());
    const std::string replaced = path.substr(path.size() - cut);
    // Both tests are needed: replaced text without letters equals its own lower case, and must not
    // count as lower case. Mixed case such as "Door.sys" also leaves the name as given.
    const bool lowerCase = replaced != UpperCase(replaced) && replaced == LowerCase(replaced);
    return path.substr(0, path.size() - cut) + (lowerCase ? LowerCase(name) : name);
}

std::string OpenablePath(const std::string& path) {
    std::string openable = path;
    std::replace(openable.begin(), openable.end(), '\\', '/');
    return openable;
}

std::string ReadFileHead(const std::string& path, size_t length, int location) {
    std::string bytes = AtLocation(location, [&] { return ReadWholeFile(path); });
    // Must come before resize, which would pad a short file with NULs instead of failing.
    if (bytes.size() < length) throw RunTimeError{errors::kInputPastEnd, location};
    bytes.resize(length);
    return bytes;
}

void ReplaceFileHead(const std::string& path, const std::string& head) {
    std::string contents = head;
    if (FileExists(path)) {
        const std::string old = ReadWholeFile(path);
        // With a 128-byte head over a 200-byte file, bytes 128-199 are carried over; a file no
        // longer than the head leaves nothing to add.
        if (old.size() > head.size()) contents += old.substr(head.size());
    }
    ReplaceFile(path, contents);
}

std::string FieldText(const std::string& record, size_t offset, size_t length) {
    return offset < record.size() ? record.substr(offset, length) : "";
}

std::string FieldName(const std::string& record, size_t offset, size_t length) {
    std::string text = FieldText(record, offset, length);
    // NULs become blanks before the trim, so NUL padding goes the same way as blank padding.
    std::replace(text.begin(), text.end(), '\0', ' ');
    return Trim(text);
}

int16_t FieldInt16(const std::string& record, size_t offset) {
    const auto low = static_cast<uint16_t>(FieldByte(record, offset));
    const auto high = static_cast<uint16_t>(FieldByte(record, offset + 1));
    // Low byte first: 34 12 (hex) gives 0x1234, and FF FF gives -1.
    return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

uint8_t FieldByte(const std::string& record, size_t offset) {
    return offset < record.size() ? static_cast<uint8_t>(record[offset]) : 0;
}

void PutText(std::string& record, size_t offset, size_t length, const std::string& text) {
    std::string field = text.substr(0, std::min(text.size(), length));
    field.resize(length, ' ');
    // Any gap before the field fills with NULs, while the field itself is padded with blanks.
    // Since it is exactly length bytes, later fields keep their offsets.
    if (record.size() < offset + length) record.resize(offset + length, '\0');
    record.replace(offset, length, field);
}

void PutInt16(std::string& record, size_t offset, int64_t value) {
    // No range check, unlike PutByte: -1 is stored as FF FF, and 65537 as 1.
    const auto bits = static_cast<uint16_t>(static_cast<uint64_t>(value) & 0xFFFF);
    const std::string bytes{static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
    if (record.size() < offset + 2) record.resize(offset + 2, '\0');
    record.replace(offset, 2, bytes);
}

void PutByte(std::string& record, size_t offset, int64_t value, int location) {
    // Tested before the record is touched, so a failing value leaves it unchanged.
    if (value < 0 || value > 255) throw RunTimeError{errors::kOverflow, location};
    if (record.size() < offset + 1) record.resize(offset + 1, '\0');
    record[offset] = static_cast<char>(static_cast<uint8_t>(value));
}

}  // namespace ruf
