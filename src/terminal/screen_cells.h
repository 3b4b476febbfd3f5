// A screen's 2000 cells as one array, the way the system saves a screen to paint it again.
#pragma once

#include <array>
#include <cstdint>

#include "terminal/local_screen.h"

namespace ruf {

// Character in the low byte, attribute in the high byte, row by row.
using SavedScreen = std::array<uint16_t, 2000>;

void CopyScreenCells(const LocalScreen& screen, SavedScreen& cells);

}  // namespace ruf
