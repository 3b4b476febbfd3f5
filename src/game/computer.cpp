/*
 * Plays the computer's side. ComputerTurn announces the turn and passes to ComputerScan, which
 * plays the first card that fits, draws one if none does, or passes if it has already drawn. The
 * methods do not call each other in a circle: they return kComputerScan to be run again and
 * kCommandLoop to give the move to the caller. computerHasDrawn carries the one draw from scan to
 * scan, and playColour is the colour a card must match.
 */
#include "game/computer.h"

#include "game/board.h"
#include "game/deck.h"
#include "game/game_session.h"
#include "game/play.h"
#include "game/prompts.h"
#include "game/scoring.h"
#include "game/text.h"
#include "game/turn_flags.h"
#include "screen/display.h"

namespace ruf {

namespace {

bool IsRealColour(int16_t colour) {
    return colour == cards::kBlue || colour == cards::kGreen || colour == cards::kRed ||
           colour == cards::kYellow;
}

// Counts the four real colours over the shown slots; any other colour value, an empty slot's
// included, is left out.
ColourCounts CountColours(GameSession& game) {
    ColourCounts counts;
    for (int slot = 1; slot <= kShownSlots; ++slot) {
        switch (game.table.computerHand[slot].colour) {
            case cards::kBlue:
                ++counts.blue;
                break;
            case cards::kGreen:
                ++counts.green;
                break;
            case cards::kRed:
                ++counts.red;
                break;
            case cards::kYellow:
                ++counts.yellow;
                break;
            default:
                break;
        }
    }
    return counts;
}

// The caller draws the computer's penalty; each card is checked against the over-30 rule.
[[nodiscard]] Step CallerTakesPenalty(DoorSession& session, GameSession& game, int count) {
    // A count of 0, as for a skip or a reverse, draws nothing.
    for (int i = 0; i < count; ++i) {
        if (Step next = PlayerDraws(session, game); next != Step::kContinue) return next;
    }
    return Step::kContinue;
}

}  // namespace

Step ComputerTurn(DoorSession& session, GameSession& game) {
    game.turn.voluntaryDraw = false;
    if (Step next = CallerWinCheck(session, game); next != Step::kContinue) return next;
    HoldMessage(session, game, "Computer's Turn..", 14, 1);
    return Step::kComputerScan;
}

// The win check comes first because a scan also follows an action card, which may have been the
// computer's last.
Step ComputerScan(DoorSession& session, GameSession& game) {
    if (Step next = ComputerWinCheck(session, game); next != Step::kContinue) return next;
    if (const int slot = ComputerChoice(game); slot != 0) {
        const int16_t value = game.table.computerHand[slot].value;
        // The colour is chosen before the card is played, since ComputerPlays prints and stores
        // chosenColour.
        if (value == cards::kWild || value == cards::kWildDrawFour) PickColour(game);
        return ComputerPlays(session, game, slot);
    }
    // The second scan without a fitting card: the draw is used up, so the turn ends and the flag
    // is reset for the next one.
    if (game.turn.computerHasDrawn) {
        HoldMessage(session, game, "Computer Passes..", 14, 1);
        game.turn.computerHasDrawn = false;
        return Step::kCommandLoop;
    }
    if (Step next = ComputerDraws(session, game); next != Step::kContinue) return next;
    return Step::kComputerScan;
}

// Returns the lowest slot that fits, or 0 for none; it does not weigh the cards. A wild in slot 2
// is therefore played before a card of the right colour in slot 5.
int ComputerChoice(GameSession& game) {
    const int16_t topValue =
        game.table.cardTable[game.table.discardPile[game.table.discardCount]].value;
    for (int slot = 1; slot <= kShownSlots; ++slot) {
        const HandSlot& held = game.table.computerHand[slot];
        if (held.colour == cards::kEmpty) continue;
        const int16_t value = held.value;
        const bool sameAction =
            (value == cards::kDrawTwo || value == cards::kSkip || value == cards::kReverse) &&
            value == topValue;
        if (sameAction || held.colour == game.table.playColour) return slot;
        if (value == cards::kWildDrawFour && ComputerMayPlayWildFour(game)) return slot;
        // Wilds are kept out of the match by value: whether one may be played is settled by its
        // own test.
        if (value == topValue && topValue != cards::kWild && topValue != cards::kWildDrawFour) {
            return slot;
        }
        if (value == cards::kWild) return slot;
    }
    return 0;
}

// Looks through the whole hand, because a card of the colour in play may lie in a slot after the
// wild.
bool ComputerMayPlayWildFour(GameSession& game) {
    for (int slot = 1; slot <= kShownSlots; ++slot) {
        const int16_t colour = game.table.computerHand[slot].colour;
        if (IsRealColour(colour) && colour == game.table.playColour) return false;
    }
    return true;
}

// The first four tests leave the last held colour in the order green, red, yellow, blue. The next
// four compare each colour with one neighbour, and the last that holds decides, so the result need
// not be the largest count: green 4, red 1, yellow 2, blue 0 goes from yellow to green and back to
// yellow. With all counts at 0, start is returned.
int16_t ColourByChain(const ColourCounts& c, int16_t start) {
    int16_t colour = start;
    if (c.green > 0) colour = cards::kGreen;
    if (c.red > 0) colour = cards::kRed;
    if (c.yellow > 0) colour = cards::kYellow;
    if (c.blue > 0) colour = cards::kBlue;
    if (c.green > 0 && c.green > c.blue) colour = cards::kGreen;
    if (c.red > 0 && c.red > c.green) colour = cards::kRed;
    if (c.yellow > 0 && c.yellow > c.red) colour = cards::kYellow;
    if (c.blue > c.yellow) colour = cards::kBlue;
    return colour;
}

void PickColour(GameSession& game) {
    // Starting from chosenColour keeps the last choice when the hand has no coloured card.
    int16_t colour = ColourByChain(CountColours(game), game.chosenColour);
    // Holding no coloured card before any colour was ever chosen: name a real colour, so that
    // coloured cards can follow. The colour in force stays when there is one.
    if (!IsRealColour(colour))
        colour = IsRealColour(game.table.playColour) ? game.table.playColour : cards::kBlue;
    game.chosenColour = colour;
}

Step ComputerPicksOpeningColour(DoorSession& session, GameSession& game) {
    PickColour(game);
    HoldMessage(session, game, "Computer Picks Color..", 14, 1);
    // Row 18, column 72 is the middle line of the discard pile's face.
    ShowText(session, "WILD", game.chosenColour, 18, 72);
    // The colour in play and the card's own entry are set together, so both name the same colour.
    game.table.playColour = game.table.cardTable[game.table.topCard].colour = game.chosenColour;
    // Without this the next pass of CommandLoop would give the computer its opening turn again.
    game.computerStarts = 0;
    return Step::kComputerTurn;
}

Step ComputerPlays(DoorSession& session, GameSession& game, int slot) {
    HandSlot& held = game.table.computerHand[slot];
    // Copied because held refers to the slot itself, which is emptied below while the value is
    // still needed.
    const int16_t card = held.card;
    const int16_t value = held.value;
    game.table.discardPile[++game.table.discardCount] = card;
    game.table.topCard = card;
    game.table.cardTable[card].place = cards::kDiscard;
    // For a wild this is the colour held in the slot and stays just until the chosen colour
    // replaces it below.
    game.table.playColour = held.colour;
    game.table.cardTable[card].colour = game.table.topColour = game.table.playColour;

    EraseDiscardFace(session);
    --game.table.computerCardCount;
    ShowComputerCount(session, game);
    SetDiscardPlace(game);
    if (Step next = DrawCardFace(session, game, value); next != Step::kContinue) return next;
    if (value == cards::kWild || value == cards::kWildDrawFour) {
        const bool four = value == cards::kWildDrawFour;
        game.board.faceLines = {four ? "DRAW" : "WILD", "WILD", four ? "FOUR" : "WILD"};
        // A wild is printed a second time, now in the chosen colour, which also becomes the colour
        // to match.
        game.table.topColour = game.table.playColour = game.table.cardTable[card].colour =
            game.chosenColour;
        if (Step next = PrintCardLines(session, game); next != Step::kContinue) return next;
    }
    CheckDrawPile(session, game);
    held = HandSlot{};

    int penalty = 0;
    if (value == cards::kDrawTwo) penalty = 2;
    if (value == cards::kWildDrawFour) penalty = 4;
    // Action cards cost the caller the turn: after 0, 2 or 4 penalty cards the computer scans
    // again, free to draw once more. A plain wild is not among them and gives the move to the
    // caller.
    if (value == cards::kDrawTwo || value == cards::kReverse || value == cards::kSkip ||
        value == cards::kWildDrawFour) {
        if (Step next = CallerTakesPenalty(session, game, penalty); next != Step::kContinue)
            return next;
        game.turn.computerHasDrawn = false;
        WaitSeconds(session, 1);
        return Step::kComputerScan;
    }
    ClearMessageLine(session);
    game.turn.computerHasDrawn = false;
    return Step::kCommandLoop;
}

// Serves two cases. A draw of the computer's own shows a message, checks the card limit and
// pauses, then asks for a new scan. With penaltyDraw set it adds the card without these and
// returns kContinue, so that the calling code can go on.
Step ComputerDraws(DoorSession& session, GameSession& game) {
    if (!game.turn.penaltyDraw) {
        ShowText(session, "Computer Draws.. ", 14, 21, 20);
        if (Step next = CheckCardLimit(session, game); next != Step::kContinue) return next;
        game.pauseSeconds = 1;
        PauseSeconds(session, game);
        ClearMessageLine(session);
    }
    game.turn.computerHasDrawn = true;
    const int16_t card = PickDrawPileCard(game);
    game.table.cardTable[card].place = cards::kComputer;
    PlaceInHand(game, game.table.computerHand, game.table.computerCardCount, card);
    CheckDrawPile(session, game);
    if (game.turn.penaltyDraw) return Step::kContinue;
    ShowComputerCount(session, game);
    return Step::kComputerScan;
}

}  // namespace ruf
