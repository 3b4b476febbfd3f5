// The caller's screen as the bytes sent to the caller draw it, so that the sysop's chat and
// shell can rebuild it even while the local screen is switched off and blank.
#pragma once

#include <string_view>

#include "terminal/local_screen.h"
#include "terminal/screen_cells.h"

namespace ruf {

class CallerView {
  public:
    // Draws bytes the caller received.
    void Show(std::string_view bytes) { screen_.Write(bytes); }
    // Fills cells with the caller's screen as SaveScreen fills them from the local one.
    void Save(SavedScreen& cells) const { CopyScreenCells(screen_, cells); }

  private:
    LocalScreen screen_;
};

}  // namespace ruf
