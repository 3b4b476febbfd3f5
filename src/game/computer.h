// The computer opponent: its turn, the fixed scan of its hand, the Wild Draw Four rule, the
// colour chain, its draws and passes, and its action cards.
#pragma once

#include <cstdint>

#include "game/steps.h"

namespace ruf {

struct DoorSession;
struct GameSession;

struct ColourCounts {
    int blue = 0;
    int green = 0;
    int red = 0;
    int yellow = 0;
};

[[nodiscard]] Step ComputerTurn(DoorSession& session, GameSession& game);
[[nodiscard]] Step ComputerScan(DoorSession& session, GameSession& game);
// The slot (1-30) the scan plays, or 0 when nothing fits.
int ComputerChoice(GameSession& game);
bool ComputerMayPlayWildFour(GameSession& game);
// The colour the chain of rules picks from these counts, starting from the last choice.
int16_t ColourByChain(const ColourCounts& counts, int16_t start);
// Sets chosenColour for the computer's wild card.
void PickColour(GameSession& game);
// The first discard is a Wild and the computer leads: it names the colour and moves.
[[nodiscard]] Step ComputerPicksOpeningColour(DoorSession& session, GameSession& game);
[[nodiscard]] Step ComputerPlays(DoorSession& session, GameSession& game, int slot);
// One card for the computer; a penalty card returns quietly, its own draw scans again.
[[nodiscard]] Step ComputerDraws(DoorSession& session, GameSession& game);

}  // namespace ruf
