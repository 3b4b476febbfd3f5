// The text drop files as tables: one rule per line says what the line is read into and
// what is written back there, so each format's reader and writer come from one table.
// Every line is kept as read: a line the door does not interpret goes back as it was,
// whatever it holds (hosts write numbers there that fit no field of ours), and so do the
// lines after the last one the table knows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "session/session.h"

namespace ruf {

enum class LineKind : uint8_t {
    kText,      // a text field; written as read while the door leaves it as it was
    kShort,     // a 16-bit field, written in decimal
    kLong,      // a 32-bit field, written in decimal
    kYesNo,     // "Y" is true, anything else false; written "Y" or "N"
    kKept,      // a line the door does not interpret, written back as read
    kMinutes,   // read into minutesAllowed, written from minutesLeft
    kSpeed,     // a speed whose number 0 means local: read "LOCAL", written "0"
    kByFormat,  // read and written by the format's own code
};

// A field of the session record, or of one of its parts, for a rule to read into and write
// back from: Field<&DoorSession::caller, &CallerFacts::userName>.
template <auto... path>
constexpr auto& Field(DoorSession& session) {
    return (session.*....*path);
}

struct LineRule {
    int line = 0;
    LineKind kind = LineKind::kByFormat;
    std::string& (*text)(DoorSession& session) = nullptr;
    int16_t& (*shortField)(DoorSession& session) = nullptr;
    int32_t& (*longField)(DoorSession& session) = nullptr;
    bool& (*yesNoField)(DoorSession& session) = nullptr;
    bool numberField = false;    // numbers written with a blank in place of a plus sign
    bool omitWhenEmpty = false;  // a last line written only when it has text (and no line
                                 // past the format follows it)
};

constexpr LineRule Text(int line, std::string& (*field)(DoorSession& session)) {
    return {.line = line, .kind = LineKind::kText, .text = field};
}
constexpr LineRule Short(int line, int16_t& (*field)(DoorSession& session)) {
    return {.line = line, .kind = LineKind::kShort, .shortField = field};
}
constexpr LineRule Long(int line, int32_t& (*field)(DoorSession& session)) {
    return {.line = line, .kind = LineKind::kLong, .longField = field};
}
constexpr LineRule YesNo(int line, bool& (*field)(DoorSession& session)) {
    return {.line = line, .kind = LineKind::kYesNo, .yesNoField = field};
}
constexpr LineRule Kept(int line) {
    return {.line = line, .kind = LineKind::kKept};
}
constexpr LineRule Minutes(int line) {
    return {.line = line, .kind = LineKind::kMinutes};
}
constexpr LineRule Speed(int line, std::string& (*field)(DoorSession& session)) {
    return {.line = line, .kind = LineKind::kSpeed, .text = field};
}
constexpr LineRule ByFormat(int line) {
    return {.line = line, .kind = LineKind::kByFormat};
}
constexpr LineRule AsNumberField(LineRule rule) {
    rule.numberField = true;
    return rule;
}
constexpr LineRule OmitWhenEmpty(LineRule rule) {
    rule.omitWhenEmpty = true;
    return rule;
}

struct TextFormat {
    DropFileKind kind = DropFileKind::kNone;
    int readerNumber = 0;
    std::span<const LineRule> rules;  // lines 1 to n in order; n is the most lines read
    // The lines of kind kByFormat, as written.
    std::string (*formatLine)(DoorSession& session, int line) = nullptr;
};

// The table has one rule per line, numbered from 1 without gaps, and fits the kept lines.
constexpr bool LinesInOrder(std::span<const LineRule> rules) {
    if (rules.size() >= std::tuple_size_v<decltype(DropFileKeep::keptLines)>) return false;
    for (size_t i = 0; i < rules.size(); ++i)
        if (rules[i].line != static_cast<int>(i) + 1) return false;
    return true;
}

}  // namespace ruf
