/*
 * Turns player, hall-of-fame and stamp records into fixed-length byte strings and back. The
 * encoders lay down padded text first, stretch the string to the record length and then write the
 * numbers in place; the decoders size the raw bytes first, so short input reads as zeros.
 */
#include "game/record_formats.h"

#include <bit>
#include <cmath>

#include "platform/files.h"

namespace ruf {

namespace {

// Lowest byte first: 300 in width 2 becomes 2C 01. The bytes must already exist, as the string is
// not grown here.
void PutLittleEndian(std::string& bytes, size_t offset, uint32_t value, int width) {
    for (int i = 0; i < width; ++i)
        bytes[offset + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t GetLittleEndian(const std::string& bytes, size_t offset, int width) {
    uint32_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + static_cast<size_t>(i)]))
                 << (8 * i);
    return value;
}

// A record read from a short file is padded with zeros, as a read past the end gives.
std::string Sized(const std::string& bytes, size_t length) {
    std::string sized = bytes;
    sized.resize(length, '\0');
    return sized;
}

}  // namespace

std::string FixedText(const std::string& text, size_t width) {
    std::string fixed = text.substr(0, width);
    fixed.resize(width, ' ');
    return fixed;
}

std::string TrimRight(const std::string& text) {
    size_t end = text.find_last_not_of(' ');
    // Text of blanks only, or none, gives an empty string.
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

std::string EncodeUserRecord(const UserRecord& record) {
    // Name at 0, date at 30, games at 40, points at 42 and best points at 46, ending at 50.
    // DecodeUserRecord relies on the same offsets.
    std::string bytes = FixedText(record.name, 30) + FixedText(record.lastPlayed, 10);
    bytes.resize(UserRecord::kLength, '\0');
    PutLittleEndian(bytes, 40, static_cast<uint16_t>(record.gamesLeft), 2);
    PutLittleEndian(bytes, 42, static_cast<uint32_t>(record.points), 4);
    PutLittleEndian(bytes, 46, static_cast<uint32_t>(record.bestPoints), 4);
    return bytes;
}

UserRecord DecodeUserRecord(const std::string& raw) {
    std::string bytes = Sized(raw, UserRecord::kLength);
    UserRecord record;
    record.name = bytes.substr(0, 30);
    record.lastPlayed = bytes.substr(30, 10);
    // The cast through 16 bits brings the sign back: FF FF reads as -1, not 65535.
    record.gamesLeft = static_cast<int16_t>(GetLittleEndian(bytes, 40, 2));
    record.points = static_cast<int32_t>(GetLittleEndian(bytes, 42, 4));
    record.bestPoints = static_cast<int32_t>(GetLittleEndian(bytes, 46, 4));
    return record;
}

std::string EncodeHallOfFameRecord(const HallOfFameRecord& record) {
    // The two texts fill 36 bytes and the points take the last four of the 40.
    std::string bytes = FixedText(record.monthLabel, 6) + FixedText(record.winnerName, 30);
    bytes.resize(HallOfFameRecord::kLength, '\0');
    PutLittleEndian(bytes, 36, static_cast<uint32_t>(record.winnerPoints), 4);
    return bytes;
}

HallOfFameRecord DecodeHallOfFameRecord(const std::string& raw) {
    std::string bytes = Sized(raw, HallOfFameRecord::kLength);
    HallOfFameRecord record;
    record.monthLabel = bytes.substr(0, 6);
    record.winnerName = bytes.substr(6, 30);
    record.winnerPoints = static_cast<int32_t>(GetLittleEndian(bytes, 36, 4));
    return record;
}

std::string EncodeStampValue(int value) {
    std::string bytes(kMonthStampRecordLength, '\0');
    // The float's bit pattern is stored, not the integer: 95 is written as 00 00 BE 42.
    PutLittleEndian(bytes, 0, std::bit_cast<uint32_t>(static_cast<float>(value)), 4);
    return bytes;
}

std::optional<int> DecodeStampValue(const std::string& raw, int lowest, int highest) {
    std::string bytes = Sized(raw, 4);
    float value = std::bit_cast<float>(GetLittleEndian(bytes, 0, 4));
    // Infinities, NaN, fractions and values out of range are turned away before the cast to int. A
    // missing record reads as 0, which fails a range of 1 to 12 but passes one of 0 to 99.
    if (!std::isfinite(value) || value != std::floor(value) || value < static_cast<float>(lowest) ||
        value > static_cast<float>(highest))
        return std::nullopt;
    return static_cast<int>(value);
}

std::string MonthLabel(int month, int year) {
    // The longest label for a two-digit year, " 12/95", fills the six characters exactly; shorter
    // ones are padded, so they compare equal to labels read from file.
    return FixedText(" " + std::to_string(month) + "/" + std::to_string(year), 6);
}

std::string DateText(const LocalTime& time) {
    // Kept to four digits, with zeros put in front below: year 987 reads 0987.
    const std::string year = std::to_string(time.year % 10000);
    return TwoDigits(time.month) + "-" + TwoDigits(time.day) + "-" +
           std::string(year.size() < 4 ? 4 - year.size() : 0, '0') + year;
}

}  // namespace ruf
