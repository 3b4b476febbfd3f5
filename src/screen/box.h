// Framed boxes with an optional title, fill and shadow, drawn on both screens.
#pragma once

#include <cstdint>
#include <string>

namespace ruf {

struct DoorSession;

// Styles: 1 single, 2 double, 3 double sides with single top and bottom, 4 single sides with
// double top and bottom, anything else blanks. A fill colour other than 0 on 0 paints the
// inside; a shadow background of 0-7 casts a shadow (so -1 means none).
void DrawBox(DoorSession& session, int16_t top, int16_t left, int16_t bottom, int16_t right,
             int16_t style, int16_t borderFg, int16_t borderBg, int16_t fillFg, int16_t fillBg,
             int16_t fillChar, int16_t shadowBg, const std::string& title, int16_t titleFg,
             int16_t titleBg);

}  // namespace ruf
