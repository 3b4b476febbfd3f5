/*
 * Draws bytes on one file-wide screen that all three functions share, so a save copies what was
 * drawn since the last reset.
 */
#include "session/caller_view.h"

#include "terminal/local_screen.h"
#include "terminal/screen_cells.h"

namespace ruf {

namespace {

LocalScreen callerView;

}  // namespace

void ShowToCallerView(std::string_view bytes) {
    callerView.Write(bytes);
}

void SaveCallerView(SavedScreen& cells) {
    CopyScreenCells(callerView, cells);
}

void ResetCallerView() {
    callerView = LocalScreen{};
}

}  // namespace ruf
