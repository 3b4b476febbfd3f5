// Reads the game board off a caller's screen as a player would see it: the cards in the hand
// places and the top of the discard pile, with their values and colours.
#pragma once

#include <optional>
#include <vector>

#include "terminal/local_screen.h"

namespace ruf::test {

struct SeenCard {
    int slot = 0;    // 1-30 in the hand, 0 for the discard pile
    int value = -1;  // 0-9, 10 Draw Two, 11 Reverse, 12 Skip, 13 Wild, 14 Wild Draw Four
    int colour = 0;  // 9, 10, 12, 14; 1 for a wild in the hand
};

struct BoardView {
    std::vector<SeenCard> hand;
    std::optional<SeenCard> top;
};

BoardView ReadBoard(const LocalScreen& screen);

// The key that selects a hand slot ("1"-"9", "0", "A"-"T").
char SlotKey(int slot);

// A card the rules let the player put on the top card, wild cards last; none: draw.
std::optional<SeenCard> ChoosePlay(const BoardView& board);
// The colour letter (B, G, R, Y) of the colour the hand holds most of.
char ChooseColourLetter(const BoardView& board);

}  // namespace ruf::test
