// The three text operations every game screen uses: the message line and the pause.
#pragma once

#include <string>

namespace ruf {

struct GameSession;

void ShowText(const std::string& text, int colour, int row, int col, bool blink = false,
              bool centre = false, bool markup = false);
// Blanks the message line, row 21 from column 20.
void ClearMessageLine();
// Waits game.pauseSeconds, then sets it back to 2.
void PauseSeconds(GameSession& game);

}  // namespace ruf
