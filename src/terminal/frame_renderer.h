// Turns frames of the local screen into the bytes that bring a terminal from the frame it
// shows to the new one: only changed cells, short cursor moves, colours as SGR, CP437 as
// UTF-8, and the cursor placed and shown or hidden as the screen has it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "terminal/local_screen.h"

namespace ruf {

// The SGR sequence that sets a PC attribute (background x 16 + foreground, blink in bit 7)
// on a terminal whose attribute is `from`, or from an unknown state when from is -1.
std::string AttributeSgr(int from, uint8_t to);

class FrameRenderer {
  public:
    // The terminal's contents are unknown (just opened, or given back by a shell): the next
    // frame clears and redraws everything.
    void Invalidate() { valid_ = false; }
    // The bytes for the new frame; "" when the terminal already shows it.
    std::string Frame(const LocalScreen& screen);

  private:
    void MoveTo(std::string& out, int row, int col, const LocalScreen& screen);
    void DrawCell(std::string& out, LocalScreen::Cell cell);

    // Empty until the first frame: a door no sysop watches never draws one, and its node
    // keeps no copy of the screen.
    std::vector<LocalScreen::Cell> shown_;
    bool valid_ = false;
    uint64_t generation_ = 0;
    // Where the terminal's cursor is (0: unknown) and which attribute it writes in (-1).
    int row_ = 0;
    int col_ = 0;
    int attr_ = -1;
    bool cursorShown_ = true;
};

}  // namespace ruf
