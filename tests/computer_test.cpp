/*
 * Sets up small hands and a top card, then checks which card the computer plays, which colour it
 * names and which step it hands back. ComputerChoice only answers with a slot, while ComputerScan
 * carries out one move and returns kComputerScan when the computer is to be scanned again.
 * ComputerTurn comes before the scans and is where a caller with no cards left ends the game. The
 * tests call these functions in the order they need and read the results from the shared game
 * state and from the caller's screen.
 */
#include "game/computer.h"

#include <gtest/gtest.h>

#include "game/play.h"
#include "support/game_fixture.h"

namespace ruf::test {
namespace {

using cards::kBlue;
using cards::kGreen;
using cards::kRed;
using cards::kYellow;
constexpr int16_t kWild = cards::kWild;
constexpr int16_t kFour = cards::kWildDrawFour;

using ComputerTest = GameFixture;

// Slots count from 1, which leaves 0 free as the answer of ComputerChoice when nothing fits.
struct HeldCard {
    int slot;
    int16_t value, colour;
};

// The lowest slot that fits wins, with one exception: a Wild Draw Four waits while the hand has a
// card of the colour in force. On a blue 3, the one in slot 1 is passed over for the blue 8 in
// slot 5, but it is played when the only other card is a red 8.
TEST_F(ComputerTest, ScanPlaysTheFirstFittingSlot) {
    struct Case {
        const char* name;
        int16_t topValue, topColour;
        std::vector<HeldCard> hand;
        int slot;
    } cases[] = {
        {"a Wild before a matching number", 7, kRed, {{1, kWild, 1}, {2, 5, kRed}}, 1},
        {"Skip on Skip of another colour", cards::kSkip, kBlue, {{1, cards::kSkip, kGreen}}, 1},
        {"Draw Two on Draw Two", cards::kDrawTwo, kBlue, {{1, 3, kGreen}, {2, 10, kRed}}, 2},
        {"Reverse on Reverse", cards::kReverse, kBlue, {{1, 3, kGreen}, {2, 11, kRed}}, 2},
        {"a Reverse is no Skip", cards::kSkip, kBlue, {{1, 11, kRed}}, 0},
        {"slot order on a red Wild", kWild, kRed, {{1, kWild, 1}, {2, 3, kRed}}, 1},
        {"Wild Draw Four held back by the colour in force",
         3,
         kBlue,
         {{1, kFour, 1}, {5, 8, kBlue}},
         5},
        {"Wild Draw Four with other colours only", 3, kBlue, {{1, kFour, 1}, {2, 8, kRed}}, 1},
        {"a number of the same value", 7, kBlue, {{1, 5, kRed}, {3, 7, kGreen}}, 3},
        {"no value match on a wild top", kFour, kRed, {{1, 5, kGreen}, {2, kFour, 1}}, 2},
        {"nothing fits", 7, kBlue, {{1, 5, kRed}, {2, cards::kSkip, kGreen}}, 0},
        {"slots above 30 are not looked at", 7, kBlue, {{31, 7, kBlue}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives the row a fresh table, so that it does not inherit the hand of the row before.
        // gtest has already run SetUp once by now and runs TearDown once more at the end, so the
        // fixture must bear both being repeated.
        SetUp();
        SetTop(c.topValue, c.topColour);
        for (const HeldCard& held : c.hand) GiveComputer(held.slot, held.value, held.colour);
        EXPECT_EQ(ComputerChoice(game), c.slot);
        TearDown();
    }
}

// The first row shows that the largest count need not win: three green, one red and two yellow
// give yellow. Four equal counts above zero give blue, and with nothing counted the start colour
// comes back unchanged, even when it is 0.
TEST(ColourChain, NeighboursDecideNotTheLargestCount) {
    struct Case {
        int blue, green, red, yellow;
        int16_t start, expected;
    } cases[] = {
        {0, 3, 1, 2, 0, kYellow}, {3, 1, 2, 0, 0, kBlue},   {1, 1, 1, 1, 0, kBlue},
        {2, 2, 0, 0, 0, kBlue},   {0, 0, 0, 0, kRed, kRed}, {0, 2, 0, 0, kRed, kGreen},
        {0, 1, 3, 0, 0, kRed},    {0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColourByChain({c.blue, c.green, c.red, c.yellow}, c.start), c.expected)
            << c.blue << c.green << c.red << c.yellow;
    }
}

// With only wild cards in the hand there is no colour to count, so the colour in force is kept. If
// that is uncoloured as well, blue is named, because a played Wild must leave a colour that can be
// followed.
TEST_F(ComputerTest, AWildWithoutColouredCardsStillNamesARealColour) {
    struct Case {
        int16_t playColour, expected;
    } cases[] = {{kGreen, kGreen}, {cards::kUncoloured, kBlue}};
    for (const Case& c : cases) {
        SetUp();
        GiveComputer(1, kWild, 1);
        GiveComputer(2, kFour, 1);
        game.chosenColour = 0;
        game.table.playColour = c.playColour;
        PickColour(game);
        EXPECT_EQ(game.chosenColour, c.expected);
        TearDown();
    }
}

TEST_F(ComputerTest, PlayedWildTakesThePickedColour) {
    SetTop(3, kRed);
    const int16_t wild = GiveComputer(1, kWild, 1);
    GiveComputer(2, 5, kGreen);
    GiveComputer(3, 6, kGreen);
    GivePlayer(1, 2, kRed);
    EXPECT_EQ(ComputerScan(session, game), Step::kCommandLoop);
    EXPECT_EQ(game.table.discardPile[game.table.discardCount], wild);
    EXPECT_EQ(game.table.playColour, kGreen);
    // The card itself is coloured along with the table's playColour. That is why a reshuffle has
    // to take the colour off the wilds again.
    EXPECT_EQ(game.table.cardTable[wild].colour, kGreen);
    EXPECT_EQ(game.chosenColour, kGreen);
    EXPECT_EQ(game.table.computerCardCount, 2);
    LocalScreen screen = CallerScreen();
    EXPECT_EQ(screen.RowText(18).substr(71, 4), "WILD");
    // At counts columns from 1 while substr counts from 0, so column 72 is the W found at offset
    // 71. Attribute 0x0A is light green on black, matching the colour picked.
    EXPECT_EQ(screen.At(18, 72).attr, 0x0A);
    EXPECT_EQ(CallerScreen().RowText(6).substr(74, 3), " 2 ");
}

TEST_F(ComputerTest, DrawsOnceThenPlaysOrPasses) {
    struct Case {
        const char* name;
        int16_t drawnValue, drawnColour;
        Step afterRescan;
    } cases[] = {
        {"the drawn card fits", 9, kBlue, Step::kCommandLoop},
        {"nothing fits after the draw", 9, kRed, Step::kCommandLoop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SetTop(7, kBlue);
        GiveComputer(1, 5, kGreen);
        GivePlayer(1, 2, kRed);
        const int16_t drawn = FreeCard(c.drawnValue, c.drawnColour);
        NextPicks({drawn});
        EXPECT_EQ(ComputerScan(session, game), Step::kComputerScan);
        EXPECT_TRUE(Sent("Computer Draws.. "));
        EXPECT_TRUE(game.turn.computerHasDrawn);
        EXPECT_EQ(game.table.computerCardCount, 2);
        // The first scan only draws and asks to be scanned again; this one must play or pass,
        // since computerHasDrawn is set. Both rows return the same step, so the place of the drawn
        // card and the pass message tell them apart.
        EXPECT_EQ(ComputerScan(session, game), c.afterRescan);
        const bool played = c.drawnColour == kBlue;
        EXPECT_EQ(game.table.cardTable[drawn].place, played ? cards::kDiscard : cards::kComputer);
        EXPECT_EQ(Sent("Computer Passes.."), !played);
        EXPECT_FALSE(game.turn.computerHasDrawn);
        TearDown();
    }
}

// The two penalty cards stand in for the computer's draw: it goes from one card to three, finds
// nothing for the blue 4 and passes still holding three.
TEST_F(ComputerTest, PassesWithoutDrawingAfterAPenalty) {
    SetTop(cards::kDrawTwo, kBlue);
    GivePlayer(1, cards::kDrawTwo, kBlue);
    GivePlayer(2, 4, kBlue);
    GiveComputer(1, 5, kGreen);
    NextPicks({FreeCard(6, kRed), FreeCard(7, kRed)});
    EXPECT_EQ(TryPlay(session, game, 1), Step::kCommandLoop);
    EXPECT_EQ(game.table.computerCardCount, 3);
    EXPECT_EQ(CallerScreen().RowText(6).substr(74, 3), " 3 ");
    EXPECT_EQ(TryPlay(session, game, 2), Step::kComputerTurn);
    // The scan is called directly because the caller has just played his second and last card, and
    // ComputerTurn would end the game there.
    EXPECT_EQ(ComputerScan(session, game), Step::kCommandLoop);
    EXPECT_TRUE(Sent("Computer Passes.."));
    EXPECT_FALSE(Sent("Computer Draws.. "));
    EXPECT_EQ(game.table.computerCardCount, 3);
}

// Red Skip goes on blue Skip, red Draw Two follows by colour, and the red 4 ends the run. The
// caller's hand grows from one card to three, the yellow 9 stays with the computer, and the pile
// holds the first top card plus three.
TEST_F(ComputerTest, ChainsActionCardsAndTheCallerDrawsBetween) {
    SetTop(cards::kSkip, kBlue);
    GiveComputer(1, cards::kSkip, kRed);
    GiveComputer(2, cards::kDrawTwo, kRed);
    GiveComputer(3, 4, kRed);
    GiveComputer(4, 9, kYellow);
    GivePlayer(1, 1, kGreen);
    NextPicks({FreeCard(2, kGreen), FreeCard(3, kGreen)});
    Step step = ComputerTurn(session, game);
    std::vector<Step> steps;
    while (step == Step::kComputerScan) {
        step = ComputerScan(session, game);
        steps.push_back(step);
    }
    EXPECT_EQ(steps,
              (std::vector<Step>{Step::kComputerScan, Step::kComputerScan, Step::kCommandLoop}));
    EXPECT_EQ(game.table.playerCardCount, 3);
    EXPECT_EQ(game.table.computerCardCount, 1);
    EXPECT_EQ(game.table.discardCount, 4);
    EXPECT_EQ(game.table.cardTable[game.table.discardPile[4]].value, 4);
}

// Playing the last card does not end the game at once: the Skip asks for another scan, and that
// scan finds the hand empty. The caller loses the value of his own cards, 50 for the Wild and 9
// for the red 9.
TEST_F(ComputerTest, LastCardSkipWinsAtTheNextScan) {
    SetTop(cards::kSkip, kBlue);
    GiveComputer(7, cards::kSkip, kGreen);
    GivePlayer(1, cards::kWild, 1);
    GivePlayer(2, 9, kRed);
    game.points = 0;
    EXPECT_EQ(ComputerScan(session, game), Step::kComputerScan);
    EXPECT_EQ(ComputerScan(session, game), Step::kGameOver);
    EXPECT_TRUE(Sent("Computer Wins!  "));
    EXPECT_EQ(game.points, -59);
    EXPECT_EQ(game.computerStarts, 1);
}

// The caller is given no cards, which ComputerTurn takes as having gone out. He wins the value of
// the computer's green 3, and the draw flag is cleared on this way out too.
TEST_F(ComputerTest, TurnEndsTheGameWhenTheCallerWentOut) {
    SetTop(cards::kSkip, kBlue);
    GiveComputer(1, 3, kGreen);
    game.turn.voluntaryDraw = true;
    EXPECT_EQ(ComputerTurn(session, game), Step::kGameOver);
    EXPECT_FALSE(game.turn.voluntaryDraw);
    EXPECT_TRUE(Sent("You Win 3 Points!"));
}

}  // namespace
}  // namespace ruf::test
