// What the writers share: the write of a text format by its table of lines.
#pragma once

#include "dropfiles/line_table.h"

namespace ruf {

struct DoorSession;

// Writes every line by its rule, then the lines past the format's, each ended by CR LF, in
// place of the file at dropFilePath.
void WriteTextFormat(DoorSession& session, const TextFormat& format);

}  // namespace ruf
