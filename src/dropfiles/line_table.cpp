/*
 * Turns a text drop file into session fields and back by walking a format's table of line rules.
 * ReadTextFormat takes in the whole file, trims its lines, numbers them from 1 and hands each rule
 * its own line; WriteTextFormat walks the same table in order and replaces the file with the
 * result. Both work on the one shared session, whose kept lines and numbers carry the
 * uninterpreted values from the read to the write.
 */
#include "dropfiles/line_table.h"

#include "dropfiles/dropfile_common.h"
#include "dropfiles/getsys.h"
#include "platform/files.h"
#include "platform/run_time_error.h"

namespace ruf {

namespace {

void ReadLine(const LineRule& rule, const std::string& line, int location) {
    switch (rule.kind) {
        case LineKind::kText:
            session.*rule.text = line;
            break;
        case LineKind::kShort:
            session.*rule.shortField = ShortNumber(line, location);
            break;
        case LineKind::kLong:
            session.*rule.longField = LongNumber(line, location);
            break;
        case LineKind::kFlag:
            // Just an exact "Y" gives the rule's true value; "y" or an empty line gives 0.
            session.*rule.shortField = line == "Y" ? rule.flagTrue : int16_t{0};
            break;
        case LineKind::kKept:
            session.keptLines[rule.line] = line;
            break;
        case LineKind::kKeptShort:
            session.keptNumbers[rule.line] = ShortNumber(line, location);
            break;
        case LineKind::kKeptLong:
            session.keptNumbers[rule.line] = LongNumber(line, location);
            break;
        case LineKind::kMinutes:
            session.minutesAllowed = ShortNumber(line, location);
            break;
        case LineKind::kSpeed:
            session.*rule.text = LeadingNumber(line) == 0 ? "LOCAL" : line;
            break;
        case LineKind::kByFormat:
            break;
    }
}

std::string NumberLine(int64_t value, const LineRule& rule) {
    return rule.numberField ? NumberText(value) : Decimal(value);
}

std::string WrittenLine(const TextFormat& format, const LineRule& rule) {
    switch (rule.kind) {
        case LineKind::kText:
            return session.*rule.text;
        case LineKind::kShort:
            return NumberLine(session.*rule.shortField, rule);
        case LineKind::kLong:
            return NumberLine(session.*rule.longField, rule);
        case LineKind::kFlag:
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

std::vector<std::string> ReadTextFormat(const TextFormat& format) {
    session.dropFileKind = format.kind;
    CheckDropFile(session.dropFilePath, format.readerNumber);
    std::vector<std::string> fileLines;
    try {
        fileLines = ReadTextLines(session.dropFilePath);
    } catch (RunTimeError& error) {
        // The fault is reported under this reader's number, in place of the location ReadTextLines
        // gave it.
        error.line = format.readerNumber;
        throw;
    }
    // One slot more than there are rules, so that lines[n] is line n and slot 0 stays empty: 18
    // rules make 19 slots. A file shorter than the table leaves the remaining slots empty, and
    // those rules then read empty text.
    std::vector<std::string> lines(format.rules.size() + 1);
    for (size_t n = 1; n < lines.size() && n <= fileLines.size(); ++n)
        lines[n] = Trim(fileLines[n - 1]);
    session.keptLines = {};
    session.keptNumbers = {};
    for (const LineRule& rule : format.rules)
        ReadLine(rule, lines[static_cast<size_t>(rule.line)], format.readerNumber);
    return lines;
}

void WriteTextFormat(const TextFormat& format) {
    std::string contents;
    for (const LineRule& rule : format.rules) {
        const std::string line = WrittenLine(format, rule);
        // Skips the line end as well as the text, so an empty optional line leaves no blank line
        // behind.
        if (rule.omitWhenEmpty && line.empty()) continue;
        contents += line + "\r\n";
    }
    ReplaceFile(session.dropFilePath, contents);
}

}  // namespace ruf
