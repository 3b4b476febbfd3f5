// The PC character set as Unicode: what each of the 256 character codes looks like on a PC
// text screen, for showing the local screen on a UTF-8 terminal and reading typed letters.
#pragma once

#include <cstdint>
#include <string>

namespace ruf {

// The glyph a PC text screen shows for code (0 shows as a blank).
char32_t Cp437Glyph(uint8_t code);
// Appends the glyph of code as UTF-8.
void AppendCp437Utf8(std::string& out, uint8_t code);
// The character code 128-255 that shows glyph, or -1 when the set has none there.
int Cp437HighCode(char32_t glyph);
// The code 1-31 or 127 that a PC screen draws as glyph (a card suit, an arrow), or -1.
int Cp437LowCode(char32_t glyph);

}  // namespace ruf
