// The caller's screen as the bytes sent to the caller draw it, so that the sysop's chat and
// shell can rebuild it even while the local screen is switched off and blank.
#pragma once

#include <string_view>

#include "terminal/screen_cells.h"

namespace ruf {

// Draws bytes the caller received.
void ShowToCallerView(std::string_view bytes);
// Fills cells with the caller's screen as SaveScreen fills them from the local one.
void SaveCallerView(SavedScreen& cells);
void ResetCallerView();

}  // namespace ruf
