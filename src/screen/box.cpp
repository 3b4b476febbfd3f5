/*
 * Draws a framed box with an optional title, fill and shadow through the session's PrintAt.
 * DrawBox works from the top border down through the rows to the bottom border, and leaves out the
 * position for a piece that follows straight on from the last one. The shadow is built from the
 * characters already on the local screen, so that screen has to be current before the box is
 * drawn.
 */
#include "screen/box.h"

#include "screen/display.h"
#include "session/session.h"
#include "terminal/local_screen.h"

namespace ruf {

namespace {

struct BoxCharacters {
    uint8_t topLeft, topRight, bottomLeft, bottomRight, vertical, horizontal, titleLeft, titleRight;
};

BoxCharacters CharactersOfStyle(int style) {
    switch (style) {
        case 1:
            return {218, 191, 192, 217, 179, 196, 180, 195};
        case 2:
            return {201, 187, 200, 188, 186, 205, 181, 198};
        case 3:
            return {214, 183, 211, 189, 186, 196, 180, 195};
        case 4:
            return {213, 184, 212, 190, 179, 205, 181, 198};
        // An unknown style still draws its border, as spaces that show only the border's
        // background colour.
        default:
            return {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    }
}

std::string Repeat(uint8_t ch, int count) {
    // Without the test a negative count would turn into a huge size_t; a box with no inner columns
    // gets an empty run instead.
    return count > 0 ? std::string(static_cast<size_t>(count), static_cast<char>(ch))
                     : std::string();
}

void Print(DoorSession& session, const std::string& text, int fg, int bg, int row = 0,
           int col = 0) {
    PrintAt(session, std::string_view(text), {.fg = fg, .bg = bg, .row = row, .col = col});
}

// The shadow keeps what lies under it and darkens it: bright text becomes its dark colour,
// anything else dark grey.
void PrintShadow(DoorSession& session, int row, int firstCol, int lastCol, int shadowBg) {
    const LocalScreen& screen = *session.display.local;
    std::string chars;
    int lastFg = 0;
    for (int col = firstCol; col <= lastCol; ++col) {
        // Cells past the right or bottom edge are left out, so the strip is cut short there.
        if (col > LocalScreen::kCols || row > LocalScreen::kRows) continue;
        LocalScreen::Cell cell = screen.At(row, col);
        chars += static_cast<char>(cell.ch);
        lastFg = cell.attr & 0x0F;
    }
    // The whole strip gets one colour, taken from the last cell read: 14 becomes 6, while 8 and 0
    // to 7 all give 8.
    int fg = lastFg - 8 >= 1 ? lastFg - 8 : 8;
    Print(session, chars, fg, shadowBg, row, firstCol);
}

}  // namespace

void DrawBox(DoorSession& session, int16_t top, int16_t left, int16_t bottom, int16_t right,
             int16_t style, int16_t borderFg, int16_t borderBg, int16_t fillFg, int16_t fillBg,
             int16_t fillChar, int16_t shadowBg, const std::string& title, int16_t titleFg,
             int16_t titleBg) {
    const BoxCharacters box = CharactersOfStyle(style);
    const int width = right - left - 1;
    const bool filled = fillFg != 0 || fillBg != 0;
    // The cast makes negative values large, so only 0 to 7 turn the shadow on.
    const bool shadow = static_cast<uint16_t>(shadowBg) <= 7;
    // The 4 columns spared hold a space and a title end piece on each side, which keeps run below
    // from going negative.
    const bool titled = !title.empty() && static_cast<int>(title.size()) <= width - 4;

    if (!titled) {
        Print(session,
              std::string(1, static_cast<char>(box.topLeft)) + Repeat(box.horizontal, width) +
                  static_cast<char>(box.topRight),
              borderFg, borderBg, top, left);
    } else {
        const std::string framed = " " + title + " ";
        const int rest = width - static_cast<int>(framed.size());
        // With width 20 and a 5-letter title, framed is 7, rest 13 and run 5; the odd column goes
        // to the right side, giving 5 + 1 + 7 + 1 + 6 = 20.
        const int run = rest / 2 - 1;
        Print(session,
              std::string(1, static_cast<char>(box.topLeft)) + Repeat(box.horizontal, run) +
                  static_cast<char>(box.titleLeft),
              borderFg, borderBg, top, left);
        Print(session, framed, titleFg, titleBg);
        Print(session,
              std::string(1, static_cast<char>(box.titleRight)) +
                  Repeat(box.horizontal, rest % 2 ? run + 1 : run) +
                  static_cast<char>(box.topRight),
              borderFg, borderBg);
    }

    const std::string vertical(1, static_cast<char>(box.vertical));
    for (int row = top + 1; row <= bottom - 1; ++row) {
        Print(session, vertical, borderFg, borderBg, row, left);
        if (filled) Print(session, Repeat(static_cast<uint8_t>(fillChar), width), fillFg, fillBg);
        Print(session, vertical, borderFg, borderBg, row, right);
        if (shadow) PrintShadow(session, row, right + 1, right + 2, shadowBg);
    }

    Print(session,
          std::string(1, static_cast<char>(box.bottomLeft)) + Repeat(box.horizontal, width) +
              static_cast<char>(box.bottomRight),
          borderFg, borderBg, bottom, left);
    if (shadow) {
        PrintShadow(session, bottom, right + 1, right + 2, shadowBg);
        PrintShadow(session, bottom + 1, left + 2, right + 2, shadowBg);
    }

    // Comes after all printing, so the local screen is left with the fill colours: background 1
    // and foreground 14 give 30.
    if (filled)
        session.display.local->SetAttribute(
            static_cast<uint8_t>((fillBg & 7) * 16 + (fillFg & 15)));
}

}  // namespace ruf
