// What the readers share: a missing drop file ends the program with a report after a local
// error screen, and the text formats are read line by line by their tables.

#include "dropfiles/dropfile_read.h"

#include <algorithm>

#include "dropfiles/dropfile_common.h"
#include "dropfiles/line_table.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/run_time_error.h"
#include "screen/display.h"
#include "session/session.h"

namespace ruf {

namespace {

// A key ends the wait early; the wait is made in clock ticks so the key is seen at once.
void WaitSecondsOrKey(int seconds) {
    Platform& system = System();
    const int64_t end = system.MonotonicMs() + seconds * 18 * 10000 / 182;
    while (system.MonotonicMs() < end) {
        if (system.Keys().KeyWaiting()) {
            system.Keys().ReadKey();
            return;
        }
        system.Wait(std::min(end, system.MonotonicMs() + 55), false);
    }
}

void ReadLine(DoorSession& session, const LineRule& rule, const std::string& line, int location) {
    switch (rule.kind) {
        case LineKind::kText:
            rule.text(session) = line;
            session.keep.textAsRead[rule.line] = line;
            break;
        case LineKind::kShort:
            rule.shortField(session) = ShortNumber(line, location);
            break;
        case LineKind::kLong:
            rule.longField(session) = LongNumber(line, location);
            break;
        case LineKind::kYesNo:
            rule.yesNoField(session) = line == "Y";
            break;
        case LineKind::kMinutes:
            session.time.minutesAllowed = ShortNumber(line, location);
            break;
        case LineKind::kSpeed:
            rule.text(session) = LeadingNumber(line) == 0 ? "LOCAL" : line;
            break;
        case LineKind::kKept:
            session.keep.keptLines[rule.line] = line;
            break;
        case LineKind::kByFormat:
            break;
    }
}

// The file's lines; its first line end is taken as the host's (a file of one unended line
// gets CR LF), for the write back.
std::vector<std::string> ReadWholeDropFile(DoorSession& session, int readerNumber) {
    CheckDropFile(session, session.dropFilePath, readerNumber);
    const std::string text =
        AtLocation(readerNumber, [&session] { return ReadWholeFile(session.dropFilePath); });
    size_t lineFeed = text.find('\n');
    bool lfOnly = lineFeed != std::string::npos && (lineFeed == 0 || text[lineFeed - 1] != '\r');
    session.keep.dropFileLineEnd = lfOnly ? "\n" : "\r\n";
    return SplitLines(text);
}

std::vector<std::string> NumberedLines(const std::vector<std::string>& fileLines, size_t count) {
    std::vector<std::string> lines(count + 1);
    for (size_t n = 1; n <= count && n <= fileLines.size(); ++n) lines[n] = Trim(fileLines[n - 1]);
    return lines;
}

}  // namespace

void ShowDropFileError(DoorSession& session, const std::string& text) {
    // The port is not open yet: the sysop at the console is the one to tell.
    session.line.localMode = true;
    session.display.localDisplay = true;
    ClearScreen(session, 0);
    session.display.local->Write("\a");
    PrintAt(session, text, {.fg = 12, .row = 19, .col = 20});
    WaitSecondsOrKey(4);
}

void CheckDropFile(DoorSession& session, const std::string& path, int readerNumber) {
    if (FileExists(path)) return;
    ShowDropFileError(session, "Error reading System File!!");
    ReportError(session, errors::kFileNotFound, readerNumber, path);
}

void MakeCallerNamesPrintable(DoorSession& session) {
    for (std::string* name :
         {&session.caller.userName, &session.caller.userFirstName, &session.caller.userLastName})
        *name = PrintableText(*name);
}

std::vector<std::string> ReadDropFileLines(DoorSession& session, int readerNumber, size_t count) {
    return NumberedLines(ReadWholeDropFile(session, readerNumber), count);
}

std::vector<std::string> ReadTextFormat(DoorSession& session, const TextFormat& format) {
    session.dropFileKind = format.kind;
    const std::vector<std::string> fileLines = ReadWholeDropFile(session, format.readerNumber);
    const size_t count = format.rules.size();
    std::vector<std::string> lines = NumberedLines(fileLines, count);
    session.keep.keptLines = {};
    session.keep.textAsRead = {};
    session.keep.linesPastFormat.assign(
        fileLines.begin() + static_cast<std::ptrdiff_t>(std::min(count, fileLines.size())),
        fileLines.end());
    for (const LineRule& rule : format.rules)
        ReadLine(session, rule, lines[static_cast<size_t>(rule.line)], format.readerNumber);
    return lines;
}

}  // namespace ruf
