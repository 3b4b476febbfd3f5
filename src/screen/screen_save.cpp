#include "screen/screen_save.h"

#include "session/sysop_console.h"

namespace ruf {

void SaveScreen(SavedScreen& cells, int /*page*/, int /*fast*/) {
    CopyScreenCells(Console().Screen(), cells);
}

}  // namespace ruf
