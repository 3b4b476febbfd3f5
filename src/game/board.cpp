/*
 * Draws the game screen and turns slots, keys and card values into places and faces on it. A face
 * travels through shared state: the place goes into faceRows and faceCol, the middle line's colour
 * into topColour and the three texts into faceLines, and PrintCardLines then prints them. Printing
 * can also start the caller's pending action card, so a Step other than kContinue ends the drawing
 * and is handed up at once.
 */
#include "game/board.h"

#include "game/deck.h"
#include "game/game_session.h"
#include "game/play.h"
#include "game/text.h"
#include "game/turn_flags.h"
#include "screen/box.h"
#include "screen/display.h"

namespace ruf {

namespace {

// Holds colour markup, so it is printed with faceMarkup set; the plain word "WILD" takes its place
// once a colour is to be shown.
constexpr char kWildWord[] = "{W{~I~^L^`D`";
constexpr int kDiscardFaceRow = 17;
constexpr int kDiscardFaceCol = 72;

void SetFace(GameSession& game, const std::string& line1, const std::string& line2,
             const std::string& line3) {
    game.board.faceLines = {line1, line2, line3};
}

// line is 0 to 2 and picks both the text and its row; all three lines share one column.
void PrintLine(DoorSession& session, GameSession& game, int line, int colour, bool markup) {
    PrintAt(session, std::string_view(game.board.faceLines[static_cast<size_t>(line)]),
            {.fg = colour,
             .bg = 0,
             .row = game.board.faceRows[static_cast<size_t>(line)],
             .col = game.board.faceCol,
             .markup = markup});
}

void ShowSidePanel(DoorSession& session, GameSession& game) {
    ShowText(session, "Games Left", 2, 2, 64);
    ShowText(session, game.gamesLeftText, 14, 2, 75);
    ShowText(session, "Your Points", 2, 3, 64);
    ShowText(session, game.pointsText, 14, 4, 67);
    ShowText(session, "Computer's", 2, 5, 64);
    ShowText(session, " Cards", 2, 6, 64);
    ShowText(session, game.board.computerCountText, 14, 6, 75);
    ShowText(session, "Pla<{Y{> Card", 2, 7, 64, false, false, true);
    ShowText(session, "<{={>Draw Card", 2, 8, 64, false, false, true);
    ShowText(session, "<{*{>Hotkey ", 2, 9, 64, false, false, true);
    ShowHotkeyState(session, game);
    ShowText(session, "<{${>Top Scores", 2, 10, 64, false, false, true);
    ShowText(session, "<{?{>Instructions", 2, 11, 64, false, false, true);
    ShowText(session, "<{!{>Screen Redraw", 2, 12, 64, false, false, true);
    ShowText(session, "<{+{>Quit to BBS", 2, 13, 64, false, false, true);
}

}  // namespace

SlotPlace PlaceOfSlot(int slot) {
    const int line = (slot - 1) / 10;  // 0, 1, 2
    const int left = 3 + 6 * ((slot - 1) % 10);
    const int top = 2 + 6 * line;
    return {top, left, top + 5, left + 2, top + 1, left + 1};
}

std::string KeyOfSlot(int slot) {
    if (slot >= 1 && slot <= 9) return std::string(1, static_cast<char>('0' + slot));
    if (slot == 10) return "0";
    // 11 + 54 = 65 is "A" and 30 + 54 = 84 is "T".
    if (slot >= 11 && slot <= 30) return std::string(1, static_cast<char>(slot + 54));
    return "";
}

// The inverse of KeyOfSlot. Lower case is first shifted to upper: "c" is 99 - 97 + 65 - 54 = 13,
// the same slot as "C". Letters after T give 0, which leaves "Y" free as a command.
int SlotOfKey(const std::string& key) {
    if (key.size() != 1) return 0;
    const char c = key[0];
    if (c >= '1' && c <= '9') return c - '0';
    if (c == '0') return 10;
    if (c >= 'A' && c <= 'T') return c - 54;
    if (c >= 'a' && c <= 't') return c - 'a' + 'A' - 54;
    return 0;
}

// Draws the fixed parts after clearing the screen. The hand and the face on the discard pile are
// not included and have to be drawn afterwards.
void DrawBoard(DoorSession& session, GameSession& game) {
    ClearScreen(session, 0);
    DrawBox(session, 1, 1, 22, 80, 2, 15, 0, 0, 0, ' ', -1, std::string(kDoorName) + kDoorVersion,
            1, 7);
    DrawBox(session, 16, 64, 20, 69, 1, 2, 0, 15, 0, 176, -1, "", 0, 0);
    ShowText(session, "Draw", 15, 21, 65);
    DrawBox(session, 16, 71, 20, 76, 1, 2, 0, 0, 0, ' ', -1, "", 0, 0);
    ShowText(session, "Discard", 15, 21, 71);
    ShowSidePanel(session, game);
}

// With the initial range of 1 to 0 and no redrawAll, nothing is drawn.
Step ShowHand(DoorSession& session, GameSession& game) {
    const bool all = game.board.redrawAll;
    const int from = all ? 1 : game.board.showFrom;
    const int to = all ? kShownSlots : game.board.showTo;
    // Cleared before the loop, so the request counts once even when a slot's Step ends the drawing
    // early.
    game.board.redrawAll = false;
    for (int slot = from; slot <= to; ++slot) {
        const HandSlot& held = game.table.playerHand[slot];
        // A full redraw passes over empty slots; a range draws them too, as a box with its key.
        if (all && held.card == 0) continue;
        if (Step next = DrawHandSlot(session, game, slot, held.value, held.colour);
            next != Step::kContinue) {
            return next;
        }
    }
    return Step::kContinue;
}

Step DrawHandSlot(DoorSession& session, GameSession& game, int slot, int16_t value,
                  int16_t colour) {
    if (slot < 1 || slot > kShownSlots) return Step::kContinue;  // no place on the screen
    const SlotPlace place = PlaceOfSlot(slot);
    DrawSlotBox(session, place.boxTop, place.boxLeft, place.boxTop + 4, place.boxLeft + 5);
    ShowText(session, KeyOfSlot(slot), 15, place.keyRow, place.keyCol);
    // topColour is the print colour of the face's middle line, so after a hand is drawn it no
    // longer tells the discard's colour. The colour to be matched is kept apart in playColour.
    game.table.topColour = colour;
    game.board.faceRows = {place.faceRow, place.faceRow + 1, place.faceRow + 2};
    game.board.faceCol = place.faceCol;
    // An empty slot shows its box and key only: a face would show a card that is not there.
    if (colour == cards::kEmpty) return Step::kContinue;
    return DrawCardFace(session, game, value);
}

// The place and topColour must be set beforehand. Values without a case of their own are printed
// as numbers stepping to the right: 7 gives "7", " 7" and "  7".
Step DrawCardFace(DoorSession& session, GameSession& game, int16_t value) {
    game.board.faceMarkup = false;
    switch (value) {
        case cards::kDrawTwo:
            SetFace(game, "DRAW", " D", "TWO");
            break;
        case cards::kReverse:
            SetFace(game, "BACK", " R", "BACK");
            break;
        case cards::kSkip:
            SetFace(game, "SKIP", " S", "SKIP");
            break;
        case cards::kWild:
        case cards::kWildDrawFour: {
            const bool four = value == cards::kWildDrawFour;
            if (game.board.wildColourShown) {
                SetFace(game, four ? "DRAW" : "WILD", "WILD", four ? "FOUR" : "WILD");
                // Replaces the colour the calling method had set, so the middle line appears in
                // the chosen colour.
                game.table.topColour = game.chosenColour;
            } else {
                SetFace(game, four ? "DRAW" : "WILD", kWildWord, four ? "FOUR" : "WILD");
                game.board.faceMarkup = true;
            }
            break;
        }
        default: {
            const std::string digit = std::to_string(value);
            SetFace(game, digit, " " + digit, "  " + digit);
        }
    }
    return PrintCardLines(session, game);
}

Step PrintCardLines(DoorSession& session, GameSession& game) {
    PrintLine(session, game, 0, game.board.faceLineColour1, false);
    PrintLine(session, game, 1, game.table.topColour, game.board.faceMarkup);
    PrintLine(session, game, 2, game.board.faceLineColour3, false);
    // Both flags hold for one face; the next wild shows its markup word again unless
    // wildColourShown is set anew.
    game.board.faceMarkup = false;
    game.board.wildColourShown = false;
    if (!game.turn.actionPending) return Step::kContinue;
    // Cleared before the action runs, so a face printed during it does not start the same action
    // again.
    game.turn.actionPending = false;
    if (Step next = ApplyPlayerAction(session, game); next != Step::kContinue) return next;
    // Even an action that ends with kContinue leads to the command loop, so callers of the drawing
    // methods stop there.
    return Step::kCommandLoop;
}

void DrawSlotBox(DoorSession& session, int top, int left, int bottom, int right) {
    DrawBox(session, static_cast<int16_t>(top), static_cast<int16_t>(left),
            static_cast<int16_t>(bottom), static_cast<int16_t>(right), 1, 1, 0, 0, 0, ' ', -1, "",
            0, 0);
}

void ShowHotkeyState(DoorSession& session, GameSession& game) {
    // "On " is padded to three characters to wipe the last letter of "Off".
    ShowText(session, game.hotkeyMode != 0 ? "On " : "Off", 2, 9, 74);
}

// Blanks six rows of six columns, the box and the key row below it. Unlike DrawHandSlot it does
// not test the slot, which must be one of the shown places.
void EraseHandSlot(DoorSession& session, int slot) {
    const SlotPlace place = PlaceOfSlot(slot);
    for (int row = place.boxTop; row < place.boxTop + 6; ++row) {
        ShowText(session, std::string(6, ' '), 0, row, place.boxLeft);
    }
}

// Blanks rows 17 to 19, columns 72 to 75, which lie inside the pile's frame and leave it standing.
void EraseDiscardFace(DoorSession& session) {
    for (int row = kDiscardFaceRow; row < kDiscardFaceRow + 3; ++row) {
        ShowText(session, std::string(4, ' '), 0, row, kDiscardFaceCol);
    }
}

void SetDiscardPlace(GameSession& game) {
    game.board.faceRows = {kDiscardFaceRow, kDiscardFaceRow + 1, kDiscardFaceRow + 2};
    game.board.faceCol = kDiscardFaceCol;
}

Step ShowDiscardPile(DoorSession& session, GameSession& game) {
    // discardCount is also the index of the top card, as ComputerPlays raises it before storing a
    // card.
    game.table.topCard = game.table.discardPile[game.table.discardCount];
    SetDiscardPlace(game);
    const Card& top = game.table.cardTable[game.table.topCard];
    if (top.value == cards::kWild || top.value == cards::kWildDrawFour) {
        const bool four = top.value == cards::kWildDrawFour;
        // A wild on the pile already has its colour, so its face is set here with the plain word
        // and chosenColour instead of the markup word.
        SetFace(game, four ? "DRAW" : "WILD", "WILD", four ? "FOUR" : "WILD");
        game.table.topColour = game.chosenColour;
    } else {
        game.table.topColour = top.colour;
        if (Step next = DrawCardFace(session, game, top.value); next != Step::kContinue)
            return next;
    }
    if (Step next = PrintCardLines(session, game); next != Step::kContinue) return next;
    CheckDrawPile(session, game);
    return Step::kCommandLoop;
}

}  // namespace ruf
