// What the readers share: the local error screen, the missing-file report, the names made
// printable, and the read of a text format by its table of lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "dropfiles/line_table.h"

namespace ruf {

struct DoorSession;

// Ends the call before it starts with a message on the local screen alone: cleared, a bell,
// the text in light red at row 19, column 20, four seconds or until a key.
void ShowDropFileError(DoorSession& session, const std::string& text);

// Ends the program with the "Error reading System File!!" report when the file is missing.
void CheckDropFile(DoorSession& session, const std::string& path, int readerNumber);
// After the reader: the caller's names in the printable form the door shows and stores
// (control characters as "?"), so the game's files and other callers never get them raw.
void MakeCallerNamesPrintable(DoorSession& session);

// Checks the drop file and reads its first count lines, trimmed, by number (index 0 unused);
// lines the file lacks are empty.
std::vector<std::string> ReadDropFileLines(DoorSession& session, int readerNumber, size_t count);
// Sets dropFileKind, checks the file, reads up to the format's lines (trimmed; lines the
// file lacks are empty) and applies the rules, keeping the kept lines, the text fields' lines
// as read and the lines past the format's. Returns the lines by number (index 0 unused) for
// the format's own steps.
std::vector<std::string> ReadTextFormat(DoorSession& session, const TextFormat& format);

}  // namespace ruf
