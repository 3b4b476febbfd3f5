// What the writers share: the text formats are written line by line by their tables.
#include "dropfiles/putsys.h"

#include "door/session.h"
#include "dropfiles/dropfile_common.h"
#include "dropfiles/line_table.h"
#include "platform/files.h"

namespace ruf {

namespace {

std::string NumberLine(int64_t value, const LineRule& rule) {
    return rule.numberField ? NumberText(value) : Decimal(value);
}

// Gives the text of one line without its line end. The kept kinds are looked up by line number, so
// a rule's number must be the same at reading and at writing.
std::string WrittenLine(const TextFormat& format, const LineRule& rule) {
    switch (rule.kind) {
        case LineKind::kText:
            return session.*rule.text;
        case LineKind::kShort:
            return NumberLine(session.*rule.shortField, rule);
        case LineKind::kLong:
            return NumberLine(session.*rule.longField, rule);
        case LineKind::kFlag:
            // A value other than the rule's own true value is written as "N": where flagTrue is
            // -1, a field holding 1 gives "N".
            return session.*rule.shortField == rule.flagTrue ? "Y" : "N";
        case LineKind::kKept:
            return session.keptLines[rule.line];
        case LineKind::kKeptShort:
        case LineKind::kKeptLong:
            return Decimal(session.keptNumbers[rule.line]);
        case LineKind::kMinutes:
            return NumberLine(session.minutesLeft, rule);
        case LineKind::kSpeed:
            return session.*rule.text == "LOCAL" ? "0" : session.*rule.text;
        case LineKind::kByFormat:
            return format.formatLine(rule.line);
    }
    return "";
}

}  // namespace

// The whole text is built before ReplaceFile is called, so a fault while a line is being made
// leaves the drop file as it was.
void WriteTextFormat(const TextFormat& format) {
    std::string contents;
    for (const LineRule& rule : format.rules) {
        const std::string line = WrittenLine(format, rule);
        if (rule.omitWhenEmpty && line.empty()) continue;
        // The line end comes from the session, and the last line gets one too.
        contents += line + session.dropFileLineEnd;
    }
    ReplaceFile(session.dropFilePath, contents);
}

}  // namespace ruf
