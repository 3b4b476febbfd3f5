// The error screen's big letters, drawn from our own 8x8 glyphs.
#include "screen/error_banner.h"

#include <cstdint>
#include <string>

namespace ruf {

namespace {

struct Glyph {
    char ch;
    uint8_t rows[8];
};

// One byte per row, the leftmost column in the top bit.
constexpr Glyph kGlyphs[] = {
    {'E', {0xFE, 0x62, 0x68, 0x78, 0x68, 0x62, 0xFE, 0x00}},
    {'R', {0xFC, 0x66, 0x66, 0x7C, 0x6C, 0x66, 0xE6, 0x00}},
    {'O', {0x38, 0x6C, 0xC6, 0xC6, 0xC6, 0x6C, 0x38, 0x00}},
    {'!', {0x30, 0x78, 0x78, 0x30, 0x30, 0x00, 0x30, 0x00}},
};

const Glyph* FindGlyph(char ch) {
    for (const Glyph& glyph : kGlyphs)
        if (glyph.ch == ch) return &glyph;
    return nullptr;
}

// Draws text in big letters made of fill characters on the local screen only.
void BigText(LocalScreen& screen, const std::string& text, char fill, int row, int col,
             int attribute) {
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph* glyph = FindGlyph(text[i]);
        if (glyph == nullptr) continue;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (glyph->rows[y] & (0x80 >> x))
                    screen.SetCell(row + y, col + static_cast<int>(i) * 8 + x,
                                   {static_cast<uint8_t>(fill), static_cast<uint8_t>(attribute)});
    }
}

}  // namespace

void ShowErrorBanner(LocalScreen& screen) {
    screen.SetAttribute(0x07);
    screen.ClearViewport();
    // Blinking bright white on red.
    BigText(screen, "ERROR!", '#', 8, 20, 0xCF);
    screen.SetCursor(20, 20);
}

}  // namespace ruf
