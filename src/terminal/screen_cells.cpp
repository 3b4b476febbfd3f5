/*
 * Packs a screen's cells, in Cells() order, into words: 'H' in 0x1E becomes 0x1E48.
 */
#include "terminal/screen_cells.h"

namespace ruf {

void CopyScreenCells(const LocalScreen& screen, SavedScreen& cells) {
    const auto& all = screen.Cells();
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = static_cast<uint16_t>(all[i].ch | (all[i].attr << 8));
}

}  // namespace ruf
