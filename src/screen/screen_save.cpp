#include "screen/screen_save.h"

#include "platform/platform.h"

namespace ruf {

void SaveScreen(SavedScreen& cells, int /*page*/, int /*fast*/) {
    CopyScreenCells(System().Screen(), cells);
}

}  // namespace ruf
