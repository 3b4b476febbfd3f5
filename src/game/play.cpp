#include "game/play.h"

#include "game/board.h"
#include "game/computer.h"
#include "game/deck.h"
#include "game/game_session.h"
#include "game/prompts.h"
#include "game/scoring.h"
#include "game/text.h"
#include "game/turn_flags.h"
#include "platform/files.h"

namespace ruf {

namespace {

bool HandHoldsColour(int16_t colour) {
    for (int slot = 1; slot <= kHandSlots; ++slot) {
        const HandSlot& held = table.playerHand[slot];
        if (held.colour != cards::kEmpty && held.colour == colour) return true;
    }
    return false;
}

// The computer takes its penalty: announced, the over-30 rule checked with the counts as they
// are, then the cards drawn without a message.
[[nodiscard]] Step PenaltyOnComputer(int count) {
    turn.penaltyDraw = true;
    turn.penaltyText = count == 2 ? "2 Cards.." : "4 Cards..";
    HoldMessage("Computer Draws " + turn.penaltyText, 14, 1);
    if (Step next = CheckCardLimit(); next != Step::kContinue) return next;
    for (int i = 0; i < count; ++i) {
        if (Step next = ComputerDraws(); next != Step::kContinue) return next;
    }
    turn.penaltyDraw = false;
    ShowComputerCount();
    return Step::kContinue;
}

[[nodiscard]] Step Refuse(const std::string& message) {
    HoldMessage(message, 12, 1);
    return turn.voluntaryDraw && turn.cardTaken ? Step::kComputerTurn : Step::kCommandLoop;
}

}  // namespace

bool IsLegalPlay(int slot) {
    const HandSlot& held = table.playerHand[slot];
    const Card& top = table.cardTable[table.discardPile[table.discardCount]];
    if (held.value == cards::kWild) return true;
    if (held.value == cards::kWildDrawFour) return !HandHoldsColour(table.playColour);
    return held.colour == top.colour || held.value == top.value;
}

Step SelectCard() {
    ClearMessageLine();
    turn.cardTaken = false;
    int slot = 0;
    while (slot == 0) {
        ShowText("Which One? ", 2, 21, 20);
        const std::string key = ReadOneKey();
        ShowText(" ", 0, 21, 31);
        if (key.empty()) return Step::kCommandLoop;
        slot = SlotOfKey(key);
    }
    if (table.playerHand[slot].colour == cards::kEmpty) {
        HoldMessage("NO SUCH CARD..", 12, 1);
        return Step::kCommandLoop;
    }
    return TryPlay(slot);
}

Step TryPlay(int slot) {
    HandSlot& held = table.playerHand[slot];
    table.topColour = table.cardTable[table.discardPile[table.discardCount]].colour;

    if (held.value == cards::kWild || held.value == cards::kWildDrawFour) {
        if (!IsLegalPlay(slot)) return Refuse("ILLEGAL PLAY..");
        const int16_t colour = ChooseColour();
        if (colour == kAbort) return Step::kCommandLoop;
        held.colour = table.playColour = colour;
    } else {
        table.playColour = held.colour;
        if (!IsLegalPlay(slot)) {
            table.playColour = table.topColour;
            return Refuse("WRONG COLOR..");
        }
    }

    const int16_t value = held.value;
    PlaceOnDiscard(slot);
    EraseHandSlot(slot);
    EraseDiscardFace();
    RemoveFromHand(slot);
    SetDiscardPlace();
    if (Step next = DrawCardFace(value); next != Step::kContinue) return next;
    return Step::kComputerTurn;
}

int16_t ChooseColour() {
    const bool abortOffered = turn.firstCardDone && !turn.voluntaryDraw;
    for (;;) {
        ShowText(abortOffered ? "Choose The Play Color (B/G/R/Y) or (A)bort "
                              : "Choose The Play Color (B/G/R/Y) ",
                 11, 21, 20);
        const std::string key = ReadOneKey();
        int16_t colour = 0;
        if (key == "A" && abortOffered) {
            ClearMessageLine();
            return kAbort;
        }
        if (key == "B") colour = cards::kBlue;
        if (key == "G") colour = cards::kGreen;
        if (key == "R") colour = cards::kRed;
        if (key == "Y") colour = cards::kYellow;
        if (colour == 0) continue;
        ClearMessageLine();
        board.wildColourShown = true;
        chosenColour = table.topColour = colour;
        return colour;
    }
}

void PlaceOnDiscard(int slot) {
    const int16_t card = table.playerHand[slot].card;
    table.discardPile[++table.discardCount] = card;
    table.topCard = card;
    table.cardTable[card].place = cards::kDiscard;
    table.cardTable[card].colour = table.playColour;
    turn.cardTaken = true;
    const int16_t value = table.cardTable[card].value;
    if (value == cards::kDrawTwo || value == cards::kReverse || value == cards::kSkip ||
        value == cards::kWildDrawFour) {
        turn.actionPending = true;
    }
}

void RemoveFromHand(int slot) {
    table.topColour = table.playerHand[slot].colour;
    table.playerHand[slot] = HandSlot{};
    --table.playerCardCount;
}

Step PlayerDraws() {
    turn.cardTaken = true;
    const int16_t card = PickDrawPileCard();
    table.cardTable[card].place = cards::kPlayer;
    const int slot = PlaceInHand(table.playerHand, table.playerCardCount, card);
    turn.lastDrawnSlot = slot;
    if (Step next = CheckCardLimit(); next != Step::kContinue) return next;
    CheckDrawPile();
    board.showFrom = board.showTo = slot;
    if (Step next = ShowHand(); next != Step::kContinue) return next;
    if (!turn.voluntaryDraw) return Step::kContinue;

    for (;;) {
        ShowText("Play this card now? (Y/N)", 15, 21, 20);
        const std::string key = ReadOneKey();
        if (key == "N") {
            ClearMessageLine();
            return Step::kComputerTurn;
        }
        if (key == "Y") {
            ClearMessageLine();
            return TryPlay(turn.lastDrawnSlot);
        }
    }
}

Step ApplyPlayerAction() {
    const int16_t value = table.cardTable[table.discardPile[table.discardCount]].value;
    if (value == cards::kDrawTwo) return PenaltyOnComputer(2);
    if (value == cards::kWildDrawFour) return PenaltyOnComputer(4);
    return Step::kContinue;  // Reverse and Skip: the caller simply plays again
}

Step OpenGame() {
    Card& first = table.cardTable[table.topCard];
    if (first.value == cards::kWild) {
        if (game.computerStarts == 1) {
            turn.firstCardDone = true;
            return ComputerPicksOpeningColour();
        }
        const int16_t colour = ChooseColour();
        table.playColour = first.colour = colour;
        turn.firstCardDone = true;
        ShowText("WILD", colour, 18, 72);
        // The prompt's flag is meant for the Wild it named; no later face should use it.
        board.wildColourShown = false;
    }
    turn.firstCardDone = true;
    if (first.value == cards::kDrawTwo) {
        if (game.computerStarts == 0) {
            for (int i = 0; i < 2; ++i) {
                if (Step next = PlayerDraws(); next != Step::kContinue) return next;
            }
            return Step::kComputerTurn;
        }
        if (Step next = PenaltyOnComputer(2); next != Step::kContinue) return next;
        game.computerStarts = 0;
        return Step::kCommandLoop;
    }
    if (first.value == cards::kReverse || first.value == cards::kSkip) {
        if (game.computerStarts == 0) return Step::kComputerTurn;
        game.computerStarts = 0;
        return Step::kCommandLoop;
    }
    return Step::kCommandLoop;
}

void ShowComputerCount() {
    board.computerCountText = NumberText(table.computerCardCount) + " ";
    ShowText(board.computerCountText, 14, 6, 75);
}

}  // namespace ruf
