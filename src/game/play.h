// The caller's play: a card named by its slot key, the legality rules, the colour prompt,
// the Draw command with its offer to play the drawn card, the caller's action cards and the
// opening effect of the first discard.
#pragma once

#include <cstdint>

#include "game/steps.h"

namespace ruf {

struct DoorSession;
struct GameSession;

constexpr int16_t kAbort = -1;  // ChooseColour: the caller took the Wild back

// Whether the card in the caller's slot may go on the discard pile, without any prompt or
// change: a wild card is always playable here, a Wild Draw Four only while the hand holds no
// card of the colour in force.
bool IsLegalPlay(GameSession& game, int slot);

[[nodiscard]] Step SelectCard(DoorSession& session, GameSession& game);
[[nodiscard]] Step TryPlay(DoorSession& session, GameSession& game, int slot);
// 9, 10, 12, 14 or kAbort (offered only once the first discard is done and the caller did
// not just draw).
[[nodiscard]] int16_t ChooseColour(DoorSession& session, GameSession& game);
void PlaceOnDiscard(GameSession& game, int slot);
void RemoveFromHand(GameSession& game, int slot);
// One card from the draw pile; after the Draw command it offers to play the card.
[[nodiscard]] Step PlayerDraws(DoorSession& session, GameSession& game);
// The placed Draw Two or Wild Draw Four hits the computer.
[[nodiscard]] Step ApplyPlayerAction(DoorSession& session, GameSession& game);
[[nodiscard]] Step OpenGame(DoorSession& session, GameSession& game);
void ShowComputerCount(DoorSession& session, GameSession& game);

}  // namespace ruf
