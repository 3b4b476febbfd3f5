// What the writers share: the text formats are written line by line by their tables.
#include "dropfiles/dropfile_write.h"

#include "dropfiles/dropfile_common.h"
#include "dropfiles/line_table.h"
#include "platform/files.h"
#include "session/session.h"

namespace ruf {

namespace {

std::string NumberLine(int64_t value, const LineRule& rule) {
    return rule.numberField ? NumberText(value) : Decimal(value);
}

// A text field goes back as the BBS wrote it unless the door changed it: the door holds
// the caller's name in printable form, and the BBS's own bytes are the BBS's business.
std::string WrittenText(DoorSession& session, const LineRule& rule) {
    const std::string& asRead = session.keep.textAsRead[rule.line];
    const std::string& now = rule.text(session);
    return now == PrintableText(asRead) ? asRead : now;
}

std::string WrittenLine(DoorSession& session, const TextFormat& format, const LineRule& rule) {
    switch (rule.kind) {
        case LineKind::kText:
            return WrittenText(session, rule);
        case LineKind::kShort:
            return NumberLine(rule.shortField(session), rule);
        case LineKind::kLong:
            return NumberLine(rule.longField(session), rule);
        case LineKind::kYesNo:
            return rule.yesNoField(session) ? "Y" : "N";
        case LineKind::kKept:
            return session.keep.keptLines[rule.line];
        case LineKind::kMinutes:
            return NumberLine(session.time.minutesLeft, rule);
        case LineKind::kSpeed:
            return rule.text(session) == "LOCAL" ? "0" : rule.text(session);
        case LineKind::kByFormat:
            return format.formatLine(session, rule.line);
    }
    return "";
}

}  // namespace

void WriteTextFormat(DoorSession& session, const TextFormat& format) {
    std::string contents;
    const bool morePast = !session.keep.linesPastFormat.empty();
    for (const LineRule& rule : format.rules) {
        const std::string line = WrittenLine(session, format, rule);
        if (rule.omitWhenEmpty && line.empty() && !morePast) continue;
        contents += line + session.keep.dropFileLineEnd;
    }
    for (const std::string& line : session.keep.linesPastFormat)
        contents += line + session.keep.dropFileLineEnd;
    ReplaceFile(session.dropFilePath, contents);
}

}  // namespace ruf
