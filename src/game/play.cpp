/*
 * Runs the caller's side of a turn: picking a card, testing it, moving it from hand to discard
 * pile, drawing, and settling what an action card or the first discard does. SelectCard and a yes
 * in PlayerDraws both end in TryPlay, which touches hand and pile only once the card has passed.
 * The colour in force travels through playColour and topColour, so the order of their updates
 * matters. A helper's Step other than kContinue is passed straight up to the command loop's side.
 */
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

bool HandHoldsColour(GameSession& game, int16_t colour) {
    for (int slot = 1; slot <= kHandSlots; ++slot) {
        const HandSlot& held = game.table.playerHand[slot];
        // The empty test comes on its own, so a search for the empty marker itself finds nothing.
        if (held.colour != cards::kEmpty && held.colour == colour) return true;
    }
    return false;
}

// The computer takes its penalty: announced, the over-30 rule checked with the counts as they
// are, then the cards drawn without a message.
[[nodiscard]] Step PenaltyOnComputer(DoorSession& session, GameSession& game, int count) {
    // The flag stays set through the ComputerDraws calls and is cleared only when the limit check
    // and the draws have returned kContinue.
    game.turn.penaltyDraw = true;
    game.turn.penaltyText = count == 2 ? "2 Cards.." : "4 Cards..";
    HoldMessage(session, game, "Computer Draws " + game.turn.penaltyText, 14, 1);
    if (Step next = CheckCardLimit(session, game); next != Step::kContinue) return next;
    for (int i = 0; i < count; ++i) {
        if (Step next = ComputerDraws(session, game); next != Step::kContinue) return next;
    }
    game.turn.penaltyDraw = false;
    ShowComputerCount(session, game);
    return Step::kContinue;
}

// After the Draw command the drawn card is already the caller's move, so a refusal passes the turn
// to the computer and the card stays in the hand. Otherwise the caller is back at the command loop
// and may choose again.
[[nodiscard]] Step Refuse(DoorSession& session, GameSession& game, const std::string& message) {
    HoldMessage(session, game, message, 12, 1);
    return game.turn.voluntaryDraw && game.turn.cardTaken ? Step::kComputerTurn
                                                          : Step::kCommandLoop;
}

}  // namespace

bool IsLegalPlay(GameSession& game, int slot) {
    const HandSlot& held = game.table.playerHand[slot];
    // discardCount is the index of the top card, and the pile holds card numbers that lead into
    // cardTable.
    const Card& top = game.table.cardTable[game.table.discardPile[game.table.discardCount]];
    if (held.value == cards::kWild) return true;
    // Judged against playColour, so this must run before a colour prompt's answer is stored there.
    if (held.value == cards::kWildDrawFour) return !HandHoldsColour(game, game.table.playColour);
    return held.colour == top.colour || held.value == top.value;
}

Step SelectCard(DoorSession& session, GameSession& game) {
    ClearMessageLine(session);
    // Cleared so that a refused choice counts as no move yet; see Refuse.
    game.turn.cardTaken = false;
    int slot = 0;
    while (slot == 0) {
        ShowText(session, "Which One? ", 2, 21, 20);
        const std::string key = ReadOneKey(session, game);
        ShowText(session, " ", 0, 21, 31);
        if (key.empty()) return Step::kCommandLoop;
        slot = SlotOfKey(key);
    }
    if (game.table.playerHand[slot].colour == cards::kEmpty) {
        HoldMessage(session, game, "NO SUCH CARD..", 12, 1);
        return Step::kCommandLoop;
    }
    return TryPlay(session, game, slot);
}

Step TryPlay(DoorSession& session, GameSession& game, int slot) {
    HandSlot& held = game.table.playerHand[slot];
    // Kept from the pile before playColour changes, as the value to go back to when a coloured
    // card is refused.
    game.table.topColour =
        game.table.cardTable[game.table.discardPile[game.table.discardCount]].colour;

    if (held.value == cards::kWild || held.value == cards::kWildDrawFour) {
        if (!IsLegalPlay(game, slot)) return Refuse(session, game, "ILLEGAL PLAY..");
        const int16_t colour = ChooseColour(session, game);
        // Neither the hand nor playColour has changed yet, so taking the Wild back needs no
        // undoing.
        if (colour == kAbort) return Step::kCommandLoop;
        // The slot takes the chosen colour too, because RemoveFromHand copies topColour from it.
        held.colour = game.table.playColour = colour;
    } else {
        game.table.playColour = held.colour;
        if (!IsLegalPlay(game, slot)) {
            game.table.playColour = game.table.topColour;
            return Refuse(session, game, "WRONG COLOR..");
        }
    }

    // Copied out because held refers to the slot itself, which RemoveFromHand blanks before the
    // face is drawn.
    const int16_t value = held.value;
    // Must come before RemoveFromHand, since it reads the card number from the slot.
    PlaceOnDiscard(game, slot);
    EraseHandSlot(session, slot);
    EraseDiscardFace(session);
    RemoveFromHand(game, slot);
    SetDiscardPlace(game);
    if (Step next = DrawCardFace(session, game, value); next != Step::kContinue) return next;
    return Step::kComputerTurn;
}

int16_t ChooseColour(DoorSession& session, GameSession& game) {
    const bool abortOffered = game.turn.firstCardDone && !game.turn.voluntaryDraw;
    for (;;) {
        ShowText(session,
                 abortOffered ? "Choose The Play Color (B/G/R/Y) or (A)bort "
                              : "Choose The Play Color (B/G/R/Y) ",
                 11, 21, 20);
        const std::string key = ReadOneKey(session, game);
        int16_t colour = 0;
        if (key == "A" && abortOffered) {
            ClearMessageLine(session);
            return kAbort;
        }
        if (key == "B") colour = cards::kBlue;
        if (key == "G") colour = cards::kGreen;
        if (key == "R") colour = cards::kRed;
        if (key == "Y") colour = cards::kYellow;
        // Zero stands for no valid colour, so other keys, and A when it is not offered, bring the
        // prompt back.
        if (colour == 0) continue;
        ClearMessageLine(session);
        game.board.wildColourShown = true;
        game.chosenColour = game.table.topColour = colour;
        return colour;
    }
}

void PlaceOnDiscard(GameSession& game, int slot) {
    const int16_t card = game.table.playerHand[slot].card;
    // The count goes up first: with discardCount at 4 the card lands in entry 5, which is then the
    // top.
    game.table.discardPile[++game.table.discardCount] = card;
    game.table.topCard = card;
    game.table.cardTable[card].place = cards::kDiscard;
    // A Wild lies on the pile in its chosen colour, which is what lets IsLegalPlay match the next
    // card against it. For a coloured card TryPlay has already made playColour the same.
    game.table.cardTable[card].colour = game.table.playColour;
    game.turn.cardTaken = true;
    const int16_t value = game.table.cardTable[card].value;
    // A plain Wild is left out: its only effect is the colour, already settled.
    if (value == cards::kDrawTwo || value == cards::kReverse || value == cards::kSkip ||
        value == cards::kWildDrawFour) {
        game.turn.actionPending = true;
    }
}

void RemoveFromHand(GameSession& game, int slot) {
    // Read before the next line blanks the slot.
    game.table.topColour = game.table.playerHand[slot].colour;
    game.table.playerHand[slot] = HandSlot{};
    --game.table.playerCardCount;
}

Step PlayerDraws(DoorSession& session, GameSession& game) {
    game.turn.cardTaken = true;
    const int16_t card = PickDrawPileCard(game);
    game.table.cardTable[card].place = cards::kPlayer;
    const int slot = PlaceInHand(game, game.table.playerHand, game.table.playerCardCount, card);
    game.turn.lastDrawnSlot = slot;
    if (Step next = CheckCardLimit(session, game); next != Step::kContinue) return next;
    CheckDrawPile(session, game);
    game.board.showFrom = game.board.showTo = slot;
    if (Step next = ShowHand(session, game); next != Step::kContinue) return next;
    // Forced draws, such as the two in OpenGame, end here without the offer to play.
    if (!game.turn.voluntaryDraw) return Step::kContinue;

    for (;;) {
        ShowText(session, "Play this card now? (Y/N)", 15, 21, 20);
        const std::string key = ReadOneKey(session, game);
        if (key == "N") {
            ClearMessageLine(session);
            return Step::kComputerTurn;
        }
        if (key == "Y") {
            ClearMessageLine(session);
            // If the card does not fit, Refuse sees voluntaryDraw and cardTaken both set and gives
            // the computer its turn.
            return TryPlay(session, game, game.turn.lastDrawnSlot);
        }
    }
}

// Reads the action from the top of the pile, so it has to run after PlaceOnDiscard and before
// another card covers it.
Step ApplyPlayerAction(DoorSession& session, GameSession& game) {
    const int16_t value =
        game.table.cardTable[game.table.discardPile[game.table.discardCount]].value;
    if (value == cards::kDrawTwo) return PenaltyOnComputer(session, game, 2);
    if (value == cards::kWildDrawFour) return PenaltyOnComputer(session, game, 4);
    return Step::kContinue;  // Reverse and Skip: the caller simply plays again
}

Step OpenGame(DoorSession& session, GameSession& game) {
    Card& first = game.table.cardTable[game.table.topCard];
    if (first.value == cards::kWild) {
        if (game.computerStarts == 1) {
            game.turn.firstCardDone = true;
            return ComputerPicksOpeningColour(session, game);
        }
        // firstCardDone is still meant to be false here: that keeps Abort off the prompt, so
        // kAbort cannot end up stored as a colour.
        const int16_t colour = ChooseColour(session, game);
        game.table.playColour = first.colour = colour;
        game.turn.firstCardDone = true;
        ShowText(session, "WILD", colour, 18, 72);
        // The prompt's flag is meant for the Wild it named; no later face should use it.
        game.board.wildColourShown = false;
    }
    game.turn.firstCardDone = true;
    // The penalty falls on whoever was to start, and the other side then plays. With
    // computerStarts at 0 the caller draws two and the computer moves; at 1 the computer draws two
    // and the caller gets the command loop.
    if (first.value == cards::kDrawTwo) {
        if (game.computerStarts == 0) {
            for (int i = 0; i < 2; ++i) {
                if (Step next = PlayerDraws(session, game); next != Step::kContinue) return next;
            }
            return Step::kComputerTurn;
        }
        if (Step next = PenaltyOnComputer(session, game, 2); next != Step::kContinue) return next;
        game.computerStarts = 0;
        return Step::kCommandLoop;
    }
    // The starter simply loses the first turn, and computerStarts is cleared when that was the
    // computer.
    if (first.value == cards::kReverse || first.value == cards::kSkip) {
        if (game.computerStarts == 0) return Step::kComputerTurn;
        game.computerStarts = 0;
        return Step::kCommandLoop;
    }
    return Step::kCommandLoop;
}

void ShowComputerCount(DoorSession& session, GameSession& game) {
    // The trailing blank wipes the old second digit when the count falls from 10 to 9.
    game.board.computerCountText = NumberText(game.table.computerCardCount) + " ";
    ShowText(session, game.board.computerCountText, 14, 6, 75);
}

}  // namespace ruf
