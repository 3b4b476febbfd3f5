#include "game/text.h"

#include "game/game_session.h"
#include "screen/display.h"

namespace ruf {

void ShowText(const std::string& text, int colour, int row, int col, bool blink, bool centre,
              bool markup) {
    PrintAt(std::string_view(text), {.fg = colour,
                                     .bg = 0,
                                     .blink = blink,
                                     .row = row,
                                     .col = col,
                                     .centre = centre,
                                     .markup = markup});
}

void ClearMessageLine() {
    ShowText(std::string(45, ' '), 0, 21, 20);
}

void PauseSeconds(GameSession& game) {
    WaitSeconds(game.pauseSeconds);
    game.pauseSeconds = 2;
}

}  // namespace ruf
