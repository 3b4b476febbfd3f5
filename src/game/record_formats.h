// The byte layouts of the game's record files: the player record of USER.RUF, the
// hall-of-fame record of HOF.RUF and the month stamp of HOFCHK.RUF. Integers are
// little-endian, text fields blank-padded, the stamp an IEEE-754 single.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace ruf {

inline constexpr char kPlayerFile[] = "USER.RUF";
inline constexpr char kHallOfFameFile[] = "HOF.RUF";
inline constexpr char kMonthStampFile[] = "HOFCHK.RUF";
inline constexpr char kNoWinner[] = "*** No Winner ***";

struct UserRecord {
    static constexpr int kLength = 50;
    std::string name;        // upper case, 30 characters on file
    std::string lastPlayed;  // "mm-dd-yyyy"
    int16_t gamesLeft = 0;
    int32_t points = 0;
    int32_t bestPoints = 0;
};

struct HallOfFameRecord {
    static constexpr int kLength = 40;
    std::string monthLabel;  // 6 characters on file
    std::string winnerName;  // 30 characters on file
    int32_t winnerPoints = 0;
};

// The stamp's two records are 128 bytes long; only the first 4 bytes of each are used.
inline constexpr int kMonthStampRecordLength = 128;

std::string EncodeUserRecord(const UserRecord& record);
// Reads a 50-byte record; the text fields keep their padding.
UserRecord DecodeUserRecord(const std::string& bytes);
std::string EncodeHallOfFameRecord(const HallOfFameRecord& record);
HallOfFameRecord DecodeHallOfFameRecord(const std::string& bytes);

// One stamp record: the value as a single-precision number, the rest of the record zero.
std::string EncodeStampValue(int value);
// The whole number a stamp record holds, or nothing when it is no whole number in range.
std::optional<int> DecodeStampValue(const std::string& bytes, int lowest, int highest);

// " 5/95", " 12/95", " 1/0": the month's number text, "/", the year without blanks.
std::string MonthLabel(int month, int year);
// Text cut or padded with blanks to width.
std::string FixedText(const std::string& text, size_t width);
// Text without its trailing blanks.
std::string TrimRight(const std::string& text);

// "mm-dd-yyyy", as the system date reads.
std::string DateText(const LocalTime& time);

}  // namespace ruf
