#pragma once

namespace ruf {

struct DoorSession;

// Clears a row from the column to its end in the background colour on both screens.
void ClearToEol(DoorSession& session, int row, int col, int background);

}  // namespace ruf
