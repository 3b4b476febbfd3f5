// Helpers every drop-file reader and writer shares: numbers checked against their field
// width, the logon clock, the port rule, record fields, sibling paths and file heads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ruf {

struct DoorSession;

// Reader numbers: the location a reader's faults are reported with.
namespace readers {
constexpr int kUsersSys = 0;  // USERS.SYS has none
constexpr int kCallinfoBbs = 20;
constexpr int kDoorSys = 30;
constexpr int kDoor32Sys = 32;
constexpr int kDorinfoDef = 40;
constexpr int kGtuserBbs = 45;
constexpr int kPcboardSys = 50;
constexpr int kTribbsSys = 73;
constexpr int kUserinfoDat = 75;
constexpr int kSfdoorsDat = 120;
}  // namespace readers

// The number at the start of the text, rounded to the nearest integer; "Overflow" at the
// location when it does not fit the width.
int16_t ShortNumber(const std::string& text, int location);
int32_t LongNumber(const std::string& text, int location);
// A sum or product that must fit a 16-bit field.
int16_t CheckedShort(int64_t value, int location);

// The text with every control character (0-31 and 127) shown as "?": a name from a drop
// file goes to other callers' terminals and into the game's files, where an ESC or a bell
// would act instead of being read. The PC characters 128-255 stay.
std::string PrintableText(const std::string& text);

// The length characters from the 1-based position start, as far as the text goes.
std::string Mid(const std::string& text, size_t start, size_t length);

// Decimal: the digits alone, a minus sign for negatives.
std::string Decimal(int64_t value);

// logonTime from "hh:mm" text, with logonMinute from its first and last two characters.
void SetLogonTime(DoorSession& session, const std::string& hhmm);
void SetLogonTimeToNow(DoorSession& session);
// The current time as "hh:mm" and today as mm-dd-yy.
std::string ClockText();
std::string TodayText();

// comPort from the number after the first three characters of comPortText ("COM2:" gives
// 2); false, with comPort 0, when that is not a port 1-15.
bool PortFromText(DoorSession& session);
// No caller on a port: comPort 0, localMode, callerBaud "LOCAL".
void MakeSessionLocal(DoorSession& session);

// A path beside the given one: its last cut characters replaced by the name, in lower case
// when the replaced characters were (so "pcboard.sys" leads to "pcboard.dat").
std::string SiblingPath(const std::string& path, size_t cut, const std::string& name);
// A path from a BBS's configuration, with "\" taken as a directory separator.
std::string OpenablePath(const std::string& path);

// The first length bytes of a binary file; "Input Past End" at the location when it is
// shorter, "File not found" when missing.
std::string ReadFileHead(const std::string& path, size_t length, int location);
// Replaces the start of a file with the bytes, keeping whatever follows them, through a new
// file renamed over the old one.
void ReplaceFileHead(const std::string& path, const std::string& head);

// Fields of fixed-length binary records (offsets from 0, little-endian integers).
std::string FieldText(const std::string& record, size_t offset, size_t length);
// The field with NUL characters made blanks, trimmed.
std::string FieldName(const std::string& record, size_t offset, size_t length);
int16_t FieldInt16(const std::string& record, size_t offset);
uint8_t FieldByte(const std::string& record, size_t offset);
// Text left-aligned in the field, padded with blanks or cut to the width.
void PutText(std::string& record, size_t offset, size_t length, const std::string& text);
// The low 16 bits of the value.
void PutInt16(std::string& record, size_t offset, int64_t value);
// A one-byte number: "Overflow" at the location when the value is not 0-255.
void PutByte(std::string& record, size_t offset, int64_t value, int location);

}  // namespace ruf
