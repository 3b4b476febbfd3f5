#include "screen/screen_save.h"

#include "platform/platform.h"

namespace ruf {

void SaveScreen(SavedScreen& cells, int /*page*/, int /*fast*/) {
    CopyScreenCells(System().Screen(), cells);
}

void CopyScreenCells(const LocalScreen& screen, SavedScreen& cells) {
    const auto& all = screen.Cells();
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = static_cast<uint16_t>(all[i].ch | (all[i].attr << 8));
}

}  // namespace ruf
