// The three text operations every game screen uses: the message line and the pause.
#pragma once

#include <string>

namespace ruf {

struct DoorSession;
struct GameSession;

void ShowText(DoorSession& session, const std::string& text, int colour, int row, int col,
              bool blink = false, bool centre = false, bool markup = false);
// Blanks the message line, row 21 from column 20.
void ClearMessageLine(DoorSession& session);
// Waits game.pauseSeconds, then sets it back to 2.
void PauseSeconds(DoorSession& session, GameSession& game);

}  // namespace ruf
