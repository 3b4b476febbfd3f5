#include "screen/screen_save.h"

namespace ruf {

void SaveScreen(const LocalScreen& screen, SavedScreen& cells, int /*page*/, int /*fast*/) {
    CopyScreenCells(screen, cells);
}

}  // namespace ruf
