// The drop-file kinds the door knows, in one table: the name each file ends with, its reader
// and its writer. The door calls these two and nothing else of the formats.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace ruf {

struct DoorSession;

// The configuration's next line, none at its end: GTUSER.BBS takes the COM port and the node
// from the lines after the drop file's path.
using NextConfigurationLine = std::function<std::optional<std::string>()>;

// Reads session.dropFilePath by the kind its name gives, sets session.dropFileKind and makes
// the caller's names printable. False, with nothing read, when the name is of no kind.
bool ReadDropFile(DoorSession& session, const NextConfigurationLine& nextLine);
// Writes the session's drop file back in its own format. False when no drop file was read;
// true, with nothing written, for a kind the BBS never reads back (GTUSER.BBS).
bool WriteDropFile(DoorSession& session);

}  // namespace ruf
