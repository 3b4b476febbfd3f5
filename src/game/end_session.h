#pragma once

namespace ruf {

struct DoorSession;
struct GameSession;

// The normal end of a session: the record saved, the top ten and bulletins updated, the
// closing screens, then DoorExit.
[[noreturn]] void EndSession(DoorSession& session, GameSession& game);

// The save of a call that ends before its normal end (DoorExit runs it through
// session.saveOnEarlyEnd): the caller's record with the session's games and points, a game
// dealt counting as played, and the top ten with both bulletins, without any screen. What the
// normal end has already saved is not saved again.
void SaveEarlyEnd(DoorSession& session, GameSession& game);

}  // namespace ruf
