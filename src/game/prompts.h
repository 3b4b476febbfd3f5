// The message line's held messages and the caller's one-key answers.
#pragma once

#include <string>

namespace ruf {

struct DoorSession;
struct GameSession;

// Shows a message on the message line, holds it for that many seconds and clears the line.
void HoldMessage(DoorSession& session, GameSession& game, const std::string& text, int colour,
                 int seconds);
// One key (or, with hotkeys off, one character and Enter) read after the text on the screen,
// echoed in white; returned in upper case ("" for Enter alone, "-1" when time ran out).
[[nodiscard]] std::string ReadOneKey(DoorSession& session, GameSession& game);

}  // namespace ruf
