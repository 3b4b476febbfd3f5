// The local text screen copied into an array, so that it can be repainted later.
#pragma once

#include <array>
#include <cstdint>

#include "terminal/local_screen.h"

namespace ruf {

// A screen's 2000 cells, character in the low byte and attribute in the high byte.
using SavedScreen = std::array<uint16_t, 2000>;

// Fills cells with the local screen's 2000 cells, character in the low byte and attribute in
// the high byte. The screen has one page and shows no snow, so page and fast do not matter.
void SaveScreen(SavedScreen& cells, int page, int fast);
// The same copy from any screen.
void CopyScreenCells(const LocalScreen& screen, SavedScreen& cells);

}  // namespace ruf
