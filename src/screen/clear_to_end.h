#pragma once

namespace ruf {

// Clears a row from the column to its end in the background colour on both screens.
void ClearToEol(int row, int col, int background);

}  // namespace ruf
