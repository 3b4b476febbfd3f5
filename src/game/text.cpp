/*
 * Thin helpers over the display that put text at a row and column on a black background, blank the
 * message line and wait out a pause.
 */
#include "game/text.h"

#include "game/game_session.h"
#include "screen/display.h"

namespace ruf {

void ShowText(DoorSession& session, const std::string& text, int colour, int row, int col,
              bool blink, bool centre, bool markup) {
    PrintAt(session, std::string_view(text),
            {.fg = colour,
             .bg = 0,
             .blink = blink,
             .row = row,
             .col = col,
             .centre = centre,
             .markup = markup});
}

void ClearMessageLine(DoorSession& session) {
    // The 45 spaces cover columns 20 to 64; characters of a message beyond that stay on screen.
    ShowText(session, std::string(45, ' '), 0, 21, 20);
}

void PauseSeconds(DoorSession& session, GameSession& game) {
    WaitSeconds(session, game.pauseSeconds);
    game.pauseSeconds = 2;
}

}  // namespace ruf
