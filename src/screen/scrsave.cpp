/*
 * Packs the platform screen's cells into 16-bit values: 'A' (0x41) with attribute 0x07 becomes
 * 0x0741.
 */
#include "screen/scrsave.h"

#include "platform/platform.h"

namespace ruf {

void SaveScreen(SavedScreen& cells, int /*page*/, int /*fast*/) {
    const auto& screen = System().Screen().Cells();
    for (size_t i = 0; i < cells.size(); ++i) {
        cells[i] = static_cast<uint16_t>(screen[i].ch | (screen[i].attr << 8));
    }
}

}  // namespace ruf
