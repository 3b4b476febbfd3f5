// The game screen as the caller's terminal draws it from the bytes it received.
#include "game/board.h"

#include <gtest/gtest.h>

#include "game/commands.h"
#include "game/play.h"
#include "support/game_fixture.h"

namespace ruf::test {
namespace {

using cards::kBlue;
using cards::kGreen;
using cards::kRed;
using cards::kYellow;

using BoardTest = GameFixture;

// The six expected numbers are box top and left, key row and column, face row and column. Slots
// step 6 columns along a line and 6 rows between lines; from the box corner the key lies at (+5,
// +2) and the face at (+1, +1).
TEST(SlotPlaces, ThreeLinesOfTenBoxes) {
    struct Case {
        int slot;
        SlotPlace place;
    } cases[] = {
        {1, {2, 3, 7, 5, 3, 4}},
        {10, {2, 57, 7, 59, 3, 58}},
        {11, {8, 3, 13, 5, 9, 4}},
        {30, {14, 57, 19, 59, 15, 58}},
    };
    for (const Case& c : cases) {
        const SlotPlace p = PlaceOfSlot(c.slot);
        EXPECT_EQ(p.boxTop, c.place.boxTop) << c.slot;
        EXPECT_EQ(p.boxLeft, c.place.boxLeft) << c.slot;
        EXPECT_EQ(p.keyRow, c.place.keyRow) << c.slot;
        EXPECT_EQ(p.keyCol, c.place.keyCol) << c.slot;
        EXPECT_EQ(p.faceRow, c.place.faceRow) << c.slot;
        EXPECT_EQ(p.faceCol, c.place.faceCol) << c.slot;
    }
}

TEST_F(BoardTest, HandPlacesKeysAndFacesOnTheCallersScreen) {
    GivePlayer(1, 7, kYellow);
    GivePlayer(10, cards::kDrawTwo, kRed);
    GivePlayer(11, cards::kSkip, kGreen);
    GivePlayer(30, cards::kWild, 0);
    // Asks for the whole hand. ShowHand has to clear the flag itself, or the next call would paint
    // the full hand again.
    game.board.redrawAll = true;
    ASSERT_EQ(ShowHand(session, game), Step::kContinue);
    EXPECT_FALSE(game.board.redrawAll);
    LocalScreen screen = CallerScreen();

    // Slot 10: box at columns 57-62, key "0" under it.
    EXPECT_EQ(screen.At(2, 57).ch, 218);
    EXPECT_EQ(screen.At(2, 62).ch, 191);
    EXPECT_EQ(screen.At(6, 57).ch, 192);
    EXPECT_EQ(screen.At(6, 62).ch, 217);
    EXPECT_EQ(screen.At(2, 57).attr, 0x01);
    EXPECT_EQ(screen.At(7, 59).ch, '0');
    EXPECT_EQ(screen.At(7, 59).attr, 0x0F);
    // At() counts columns from 1, but the text from RowText() is indexed from 0: substr(57, 4) is
    // columns 58 to 61, the inside of the box whose left edge is column 57.
    EXPECT_EQ(screen.RowText(3).substr(57, 4), "DRAW");
    EXPECT_EQ(screen.RowText(4).substr(57, 2), " D");
    EXPECT_EQ(screen.At(4, 59).attr, 0x0C);
    EXPECT_EQ(screen.RowText(5).substr(57, 3), "TWO");
    // After '0' for slot 10 the keys go on as letters, so slot 11 is 'A' and slot 30, nineteen
    // further, is 'T'.
    EXPECT_EQ(screen.At(13, 5).ch, 'A');
    EXPECT_EQ(screen.At(19, 59).ch, 'T');

    // A yellow 7 in slot 1: the digit on a diagonal, the middle one yellow.
    EXPECT_EQ(screen.At(3, 4).ch, '7');
    EXPECT_EQ(screen.At(3, 4).attr, 0x0F);
    EXPECT_EQ(screen.RowText(4).substr(3, 2), " 7");
    // The three 7s stand at columns 4, 5 and 6, one row lower each time. The middle one takes the
    // card's colour; the outer two are bright white.
    EXPECT_EQ(screen.At(4, 5).attr, 0x0E);
    EXPECT_EQ(screen.RowText(5).substr(3, 3), "  7");
    EXPECT_EQ(screen.At(5, 6).attr, 0x0F);

    // An uncoloured Wild: the word in four colours between two plain lines.
    EXPECT_EQ(screen.RowText(15).substr(57, 4), "WILD");
    EXPECT_EQ(screen.RowText(16).substr(57, 4), "WILD");
    // Yellow, blue, red and green, one for each letter of the middle line from column 58 on.
    const uint8_t colours[] = {0x0E, 0x09, 0x0C, 0x0A};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(screen.At(16, 58 + i).attr, colours[i]) << i;
    EXPECT_EQ(screen.RowText(17).substr(57, 4), "WILD");
    // Empty slots are not drawn by a full redraw.
    EXPECT_EQ(screen.At(2, 9).ch, ' ');
}

TEST_F(BoardTest, BoardFramePilesAndMenu) {
    game.hotkeyMode = 0;
    DrawBoard(session, game);
    LocalScreen screen = CallerScreen();
    EXPECT_EQ(screen.At(1, 1).ch, 201);
    EXPECT_EQ(screen.At(1, 80).ch, 187);
    EXPECT_EQ(screen.At(22, 1).ch, 200);
    EXPECT_EQ(screen.RowText(1).substr(35, 10), " RUF v1.0 ");
    // Column 37 is the "R" of the title, after the blank at column 36; 0x71 is blue on light grey.
    EXPECT_EQ(screen.At(1, 37).attr, 0x71);
    EXPECT_EQ(screen.At(17, 65).ch, 176);  // the draw pile's shade
    EXPECT_EQ(screen.At(16, 71).ch, 218);
    EXPECT_EQ(screen.At(17, 72).ch, ' ');
    EXPECT_EQ(screen.RowText(21).substr(64, 4), "Draw");
    EXPECT_EQ(screen.RowText(21).substr(70, 7), "Discard");

    struct Line {
        int row;
        std::string text;
    } lines[] = {{2, "Games Left  5"},     {3, "Your Points"},    {5, "Computer's"},
                 {6, " Cards      7"},     {7, "Pla<Y> Card"},    {8, "<=>Draw Card"},
                 {9, "<*>Hotkey Off"},     {10, "<$>Top Scores"}, {11, "<?>Instructions"},
                 {12, "<!>Screen Redraw"}, {13, "<+>Quit to BBS"}};
    // The menu texts start at column 64, which is offset 63 in the row's text.
    for (const Line& line : lines) {
        EXPECT_EQ(screen.RowText(line.row).substr(63, line.text.size()), line.text) << line.row;
    }
    EXPECT_EQ(screen.RowText(4).substr(66, 2), " 0");
    EXPECT_EQ(screen.At(7, 64).attr, 0x02);
    EXPECT_EQ(screen.At(7, 67).attr, 0x02);  // "<"
    EXPECT_EQ(screen.At(7, 68).attr, 0x0E);  // "Y"
    // Column 76 is the count itself: "Games Left  5" starts at column 64 and the 5 is its
    // thirteenth character.
    EXPECT_EQ(screen.At(2, 76).attr, 0x0E);
}

// The hand holds a second Wild so that a colour choice that outlives the card it was made for
// would show up on it.
TEST_F(BoardTest, ChosenColourShowsOnThePlayedWild) {
    SetTop(3, kRed);
    GivePlayer(1, cards::kWild, 0);
    GivePlayer(2, cards::kWild, 0);
    GiveComputer(1, 4, kRed);
    Answers({"B"});
    EXPECT_EQ(TryPlay(session, game, 1), Step::kComputerTurn);
    LocalScreen screen = CallerScreen();
    EXPECT_EQ(screen.RowText(18).substr(71, 4), "WILD");
    // The first letter is the one that tells: in the four-colour form it would be yellow 0x0E,
    // while the second letter is 0x09 either way.
    EXPECT_EQ(screen.At(18, 72).attr, 0x09);
    EXPECT_EQ(screen.At(3, 4).ch, ' ');  // the slot is blanked
    EXPECT_FALSE(game.board.wildColourShown);
    // The flag was spent: the other Wild in the hand still shows the four colours.
    game.board.showFrom = game.board.showTo = 2;
    // Both ends of the range are 2, so slot 2 alone is painted. Its box starts at column 9 and its
    // word at column 10.
    ASSERT_EQ(ShowHand(session, game), Step::kContinue);
    EXPECT_EQ(CallerScreen().At(4, 10).attr, 0x0E);
}

TEST_F(BoardTest, TheOpeningColourLeavesAWildDrawnNextUncoloured) {
    // Seven filled slots make the drawn card land in slot 8. The loop uses the slot number as the
    // card's value too.
    for (int16_t slot = 1; slot <= 7; ++slot) GivePlayer(slot, slot, kRed);
    GiveComputer(1, 4, kYellow);
    game.turn.firstCardDone = false;
    NextPicks({26, 53});  // a Wild turned first, another Wild drawn next
    Answers({"B"});
    EXPECT_EQ(TurnFirstCard(session, game), Step::kCommandLoop);
    EXPECT_EQ(CallerScreen().At(18, 72).attr, 0x09);  // the named colour on the discard
    ASSERT_EQ(PlayerDraws(session, game), Step::kContinue);
    // Slot 8: the drawn Wild shows its four colours, not the colour named for the first one.
    LocalScreen screen = CallerScreen();
    // Slot 8 has its box at column 3 + 7 * 6 = 45, so the word starts at column 46, offset 45.
    EXPECT_EQ(screen.RowText(4).substr(45, 4), "WILD");
    EXPECT_EQ(screen.At(4, 46).attr, 0x0E);
    EXPECT_EQ(screen.At(4, 47).attr, 0x09);
    EXPECT_EQ(screen.At(4, 48).attr, 0x0C);
}

TEST_F(BoardTest, RedrawShowsTheDiscardAgainWithoutTurningANewCard) {
    SetTop(cards::kWildDrawFour, kGreen);
    game.chosenColour = kGreen;
    GivePlayer(1, 5, kRed);
    GivePlayer(2, 6, kBlue);
    GiveComputer(1, 4, kRed);
    Answers({"!"});
    EXPECT_EQ(CommandLoop(session, game), Step::kCommandLoop);
    // A redraw must paint the discard from the table as it stands; a second card here would mean
    // the opening turn had been played again.
    EXPECT_EQ(game.table.discardCount, 1);
    LocalScreen screen = CallerScreen();
    EXPECT_EQ(screen.RowText(17).substr(71, 4), "DRAW");
    EXPECT_EQ(screen.RowText(18).substr(71, 4), "WILD");
    EXPECT_EQ(screen.At(18, 72).attr, 0x0A);
    EXPECT_EQ(screen.RowText(19).substr(71, 4), "FOUR");
    EXPECT_EQ(screen.At(3, 4).ch, '5');
    EXPECT_EQ(screen.At(3, 10).ch, '6');
    // The count on the draw pile: 104, with two cards in the player's hand, one in the computer's
    // and one discarded, makes 108.
    EXPECT_EQ(screen.RowText(18).substr(65, 3), "104");
}

TEST_F(BoardTest, PromptLineMinutesAndWarning) {
    SetTop(3, kRed);
    GivePlayer(1, 5, kBlue);
    GiveComputer(1, 4, kRed);
    session.time.minutesAllowed = 4;
    // Called after the limit is changed, so that the accounting works from the 4 minutes, which is
    // under the 5 the warning names.
    UpdateTimeAccounting(session);
    Answers({"Q"});
    EXPECT_EQ(CommandLoop(session, game), Step::kCommandLoop);
    LocalScreen screen = CallerScreen();
    EXPECT_EQ(screen.RowText(21).substr(2, 14), "Mins. Left: 4 ");
    EXPECT_EQ(screen.At(21, 15).attr, 0x0E);
    EXPECT_EQ(screen.RowText(21).substr(19, 14), "Enter Command ");
    // The prompt's 14 characters fill columns 20 to 33, so the typed key is echoed at column 34.
    EXPECT_EQ(screen.At(21, 34).ch, ' ');  // the echoed key is removed
    const std::string warning = "Less than 5 minutes left, (Q)uit soon to save your score.";
    EXPECT_NE(screen.RowText(22).find(warning), std::string::npos);
    // The warning has 57 characters, and (80 - 57) / 2 gives column 11. 0x8E is yellow with the
    // blink bit 0x80 set.
    EXPECT_EQ(screen.At(22, static_cast<int>((80 - warning.size()) / 2)).attr, 0x8E);
}

}  // namespace
}  // namespace ruf::test
