// The local text screen copied into an array, so that it can be repainted later.
#pragma once

#include "terminal/local_screen.h"
#include "terminal/screen_cells.h"

namespace ruf {

// Fills cells with the local screen's 2000 cells, character in the low byte and attribute in
// the high byte. The screen has one page and shows no snow, so page and fast do not matter.
void SaveScreen(const LocalScreen& screen, SavedScreen& cells, int page, int fast);

}  // namespace ruf
