// The game screen: the frame, the piles, the side panel and menu, the thirty card places of
// the caller's hand with their keys, and the three-line card faces.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/steps.h"

namespace ruf {

struct DoorSession;
struct GameSession;

// The current face that the face routines print, and what the board remembers.
struct BoardState {
    std::array<std::string, 3> faceLines;
    bool faceMarkup = false;  // line 2 carries colour markup
    std::array<int, 3> faceRows{};
    int faceCol = 0;
    int16_t faceLineColour1 = 15;
    int16_t faceLineColour3 = 15;
    bool redrawAll = false;        // ShowHand draws every occupied slot
    bool wildColourShown = false;  // a wild face's middle line shows chosenColour
    int showFrom = 1;
    int showTo = 0;
    std::string computerCountText = " 7";
    std::string minutesText;
};

// Where a hand slot (1-30) lies on the screen.
struct SlotPlace {
    int boxTop = 0;
    int boxLeft = 0;
    int keyRow = 0;
    int keyCol = 0;
    int faceRow = 0;  // the first of three
    int faceCol = 0;
};

SlotPlace PlaceOfSlot(int slot);
// "1"-"9", "0", "A"-"T".
std::string KeyOfSlot(int slot);
// The slot a key addresses (either case), 0 for any other key.
int SlotOfKey(const std::string& key);

void DrawBoard(DoorSession& session, GameSession& game);
// Slots showFrom to showTo, or with redrawAll every occupied slot.
[[nodiscard]] Step ShowHand(DoorSession& session, GameSession& game);
[[nodiscard]] Step DrawHandSlot(DoorSession& session, GameSession& game, int slot, int16_t value,
                                int16_t colour);
// Builds the face of a card of that value at the current place in topColour and prints it.
[[nodiscard]] Step DrawCardFace(DoorSession& session, GameSession& game, int16_t value);
// Prints the current face; then runs the caller's pending action card, after which the
// caller moves again.
[[nodiscard]] Step PrintCardLines(DoorSession& session, GameSession& game);
void DrawSlotBox(DoorSession& session, int top, int left, int bottom, int right);
void ShowHotkeyState(DoorSession& session, GameSession& game);
void EraseHandSlot(DoorSession& session, int slot);
void EraseDiscardFace(DoorSession& session);
// The current card place becomes the discard pile's.
void SetDiscardPlace(GameSession& game);
// Redraws the top discard and the draw pile count; the caller moves next.
[[nodiscard]] Step ShowDiscardPile(DoorSession& session, GameSession& game);

}  // namespace ruf
