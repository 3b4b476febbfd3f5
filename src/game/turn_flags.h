// The yes/no flags of one game's turns, set back by every new game.
#pragma once

#include <string>

namespace ruf {

struct TurnFlags {
    bool firstCardDone = false;     // the first discard's effect has been applied
    bool voluntaryDraw = false;     // the caller used the Draw command this turn
    bool cardTaken = false;         // the current attempt already took a card
    bool actionPending = false;     // the caller's action card has yet to hit the computer
    bool penaltyDraw = false;       // the computer is drawing penalty cards
    bool computerHasDrawn = false;  // the computer drew since it last played or passed
    std::string penaltyText;        // "2 Cards.." or "4 Cards.."
    int lastDrawnSlot = 0;          // the caller's most recently drawn card
};

}  // namespace ruf
