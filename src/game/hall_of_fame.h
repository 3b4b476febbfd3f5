// The screens of what the game remembers: the hall of fame, the top scores, the instructions.
#pragma once

namespace ruf {

struct DoorSession;
struct GameSession;

// The hall-of-fame screen, one month a line, paged at row 22.
void ShowHallOfFame(DoorSession& session);
// The top-scores and instructions commands; the command loop redraws the board after them.
void ShowTopScores(DoorSession& session, GameSession& game);
void ShowInstructions(DoorSession& session);

}  // namespace ruf
