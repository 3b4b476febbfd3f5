// The caller's play and the end of a game: slot keys, legality, the colour prompt, the Draw
// command, the opening effects and the scoring.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "door/input.h"
#include "game/board.h"
#include "game/commands.h"
#include "game/play.h"
#include "game/scoring.h"
#include "session/serial_port.h"
#include "support/game_fixture.h"

namespace ruf::test {
namespace {

using cards::kBlue;
using cards::kGreen;
using cards::kRed;
using cards::kYellow;

// SlotOfKey takes '1' to '9' as slots 1 to 9, '0' as 10, and the letters A to T in either case as
// 11 to 30, so J gives 20 and K gives 21. Other input, the empty string included, gives 0, which
// serves as "no slot" because slots start at 1.
TEST(SlotKeys, KeysAddressSlotsOneToThirty) {
    struct Case {
        std::string key;
        int slot;
    } cases[] = {{"1", 1},  {"9", 9},  {"0", 10}, {"A", 11}, {"a", 11}, {"J", 20}, {"K", 21},
                 {"t", 30}, {"T", 30}, {"U", 0},  {"!", 0},  {"", 0},   {"-1", 0}};
    for (const Case& c : cases) EXPECT_EQ(SlotOfKey(c.key), c.slot) << c.key;
    // The two conversions must stay inverse over the whole table, or a key shown for a card would
    // select a different one.
    for (int slot = 1; slot <= 30; ++slot) EXPECT_EQ(SlotOfKey(KeyOfSlot(slot)), slot);
}

using RulesTest = GameFixture;

// Each row plays slot 1 through TryPlay against a given top card. A play needs a match in colour
// or in value, so a Skip on a Reverse of another colour is refused though both are action cards.
// The Wild Draw Four is legal only while the caller holds no card of the play colour, and that
// search must reach past playerCardCount: a red 6 in slot 32 blocks it on a red 3.
TEST_F(RulesTest, LegalityByColourValueAndTheWildDrawFourRule) {
    struct Case {
        const char* name;
        int16_t topValue, topColour;
        int16_t value, colour;
        int16_t otherValue, otherColour;  // a second card of the caller's, in slot 32
        std::string answer;               // the colour prompt's answer, if one comes
        // kCommandLoop is ambiguous: a refused play returns it, but so do Skip, Draw Two and Wild
        // Draw Four, which leave the move with the caller. The card's place and the hand are
        // therefore checked as well.
        Step outcome;
        // An empty message means the text is not checked, not that nothing was sent.
        std::string message;
        int16_t colourAfter;
    } cases[] = {
        {"red 7 on blue 7", 7, kBlue, 7, kRed, 1, kGreen, "", Step::kComputerTurn, "", kRed},
        {"red 5 on blue 7", 7, kBlue, 5, kRed, 1, kGreen, "", Step::kCommandLoop, "WRONG COLOR..",
         kBlue},
        {"blue 5 on blue 7", 7, kBlue, 5, kBlue, 1, kGreen, "", Step::kComputerTurn, "", kBlue},
        {"Draw Two on Draw Two", cards::kDrawTwo, kRed, cards::kDrawTwo, kGreen, 1, kGreen, "",
         Step::kCommandLoop, "Computer Draws 2 Cards..", kGreen},
        {"Skip on Reverse", cards::kReverse, kRed, cards::kSkip, kGreen, 1, kGreen, "",
         Step::kCommandLoop, "WRONG COLOR..", kRed},
        {"Skip on Skip", cards::kSkip, kRed, cards::kSkip, kGreen, 1, kGreen, "",
         Step::kCommandLoop, "", kGreen},
        {"green card on a Wild made green", cards::kWild, kGreen, 4, kGreen, 1, kRed, "",
         Step::kComputerTurn, "", kGreen},
        {"Wild Draw Four holding the colour above the count", 3, kRed, cards::kWildDrawFour, 1, 6,
         kRed, "", Step::kCommandLoop, "ILLEGAL PLAY..", kRed},
        {"Wild Draw Four holding other colours", 3, kRed, cards::kWildDrawFour, 1, 6, kBlue, "Y",
         Step::kCommandLoop, "Computer Draws 4 Cards..", kYellow},
        {"Wild on anything", 3, kRed, cards::kWild, 1, 6, kRed, "G", Step::kComputerTurn, "",
         kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest already runs SetUp before the body and TearDown after it, so the calls in
        // this loop come on top of those. They give every row a fresh game, and both functions
        // have to bear being repeated.
        SetUp();
        SetTop(c.topValue, c.topColour);
        const int16_t played = GivePlayer(1, c.value, c.colour);
        GivePlayer(32, c.otherValue, c.otherColour);
        game.table.playerCardCount = 1;  // the second card lies above the count
        GiveComputer(1, 9, kYellow);
        if (!c.answer.empty()) Answers({c.answer});

        EXPECT_EQ(TryPlay(session, game, 1), c.outcome);
        EXPECT_EQ(game.table.playColour, c.colourAfter);
        if (!c.message.empty()) {
            EXPECT_TRUE(Sent(c.message));
        }
        // Refusals are recognised by their text: both end in "..", but so does "Computer Draws 2
        // Cards..", which follows a successful play, hence the second condition. A row with an
        // empty message counts as played.
        const bool refused = c.message.find("..") != std::string::npos &&
                             c.message.find("Computer") == std::string::npos;
        EXPECT_EQ(game.table.cardTable[played].place, refused ? cards::kPlayer : cards::kDiscard);
        EXPECT_EQ(game.table.playerHand[1].colour == cards::kEmpty, !refused);
        if (!refused) {
            // discardCount is the index of the top card itself, not one past it.
            EXPECT_EQ(game.table.discardPile[game.table.discardCount], played);
            // A wild card takes on the named colour in the card table, so a Wild answered with "G"
            // lies there as green. Coloured cards simply keep their own.
            EXPECT_EQ(game.table.cardTable[played].colour, c.colourAfter);
        }
        // The computer starts with one card, so a Draw Two leaves 1 + 2 = 3 and a Wild Draw Four 1
        // + 4 = 5.
        EXPECT_EQ(game.table.computerCardCount, c.message == "Computer Draws 2 Cards.."   ? 3
                                                : c.message == "Computer Draws 4 Cards.." ? 5
                                                                                          : 1);
        TearDown();
    }
}

// The same prompt has two forms, chosen by turn.firstCardDone. In play "a" backs out with the hand
// and the play colour untouched; before that a colour has to be named, since an opening Wild
// cannot be taken back.
TEST_F(RulesTest, ColourPromptOffersAbortOnlyInPlay) {
    SetTop(3, kRed);
    GivePlayer(1, cards::kWild, 0);
    game.table.playerCardCount = 1;
    Answers({"a"});
    EXPECT_EQ(TryPlay(session, game, 1), Step::kCommandLoop);  // aborted: the Wild stays
    EXPECT_TRUE(Sent("Choose The Play Color (B/G/R/Y) or (A)bort "));
    EXPECT_EQ(game.table.playerHand[1].value, cards::kWild);
    EXPECT_EQ(game.table.playColour, kRed);

    // Before the first discard is done there is no Abort, and "A" is not taken.
    game.turn.firstCardDone = false;
    // "A" and "x" are both read and passed over within one ChooseColour call; AllAnswered shows
    // that the loop went on to "b".
    Answers({"A", "x", "b"});
    EXPECT_EQ(ChooseColour(session, game), kBlue);
    EXPECT_TRUE(AllAnswered());
    EXPECT_EQ(game.chosenColour, kBlue);
    // The escape byte must follow the colour list directly, so the longer prompt with "(A)bort"
    // cannot satisfy this match.
    EXPECT_TRUE(Sent("Choose The Play Color (B/G/R/Y) \x1b"));
}

// Playing a card leaves its slot empty instead of moving the others down, so a slot number is not
// a position in a packed list. SelectCard has to tell an empty slot from a key that names no slot.
TEST_F(RulesTest, SelectCardNamesSlotsWithHoles) {
    SetTop(7, kBlue);
    GivePlayer(1, 1, kRed);
    GivePlayer(3, 2, kRed);
    GivePlayer(4, 3, kRed);
    const int16_t five = GivePlayer(5, 7, kGreen);
    // The count is the number of cards held, not the highest slot in use: four cards here, with
    // the last in slot 5.
    game.table.playerCardCount = 4;
    GiveComputer(1, 9, kYellow);

    // Slot 2 is valid but empty, which ends the call with a message. Keys that map to slot 0 are
    // asked again inside the same call instead.
    Answers({"2"});
    EXPECT_EQ(SelectCard(session, game), Step::kCommandLoop);
    EXPECT_TRUE(Sent("NO SUCH CARD.."));
    Answers({"U", "!", "5"});  // keys outside the table ask again
    EXPECT_EQ(SelectCard(session, game), Step::kComputerTurn);
    EXPECT_EQ(game.table.discardPile[game.table.discardCount], five);
    EXPECT_EQ(game.table.playerCardCount, 3);
    Answers({"\r"});
    EXPECT_EQ(SelectCard(session, game), Step::kCommandLoop);  // Enter alone: back to the prompt

    // A drawn card goes into the lowest hole, slot 2, not behind the last card. voluntaryDraw is
    // not set here, and the draw returns kContinue rather than an offer's outcome.
    NextPicks({FreeCard(8, kRed)});
    EXPECT_EQ(PlayerDraws(session, game), Step::kContinue);
    EXPECT_EQ(game.table.playerHand[2].value, 8);
}

// A voluntary draw gives one chance to play the new card. If it does not fit, the turn passes with
// the card kept, whereas the same mistake with a card from the hand returns to the command loop
// for another try.
TEST_F(RulesTest, DrawOffersTheCardAndPassesOnRefusal) {
    struct Case {
        const char* name;
        int16_t drawnValue, drawnColour;
        std::vector<std::string> answers;
        Step outcome;
        // The outcome alone does not settle this, as kComputerTurn follows both a played number
        // card and a kept one.
        bool played;
    } cases[] = {
        {"N passes at once", 5, kBlue, {"n"}, Step::kComputerTurn, false},
        {"a fitting card is played", 5, kBlue, {"x", "Y"}, Step::kComputerTurn, true},
        {"a card that does not fit passes", 5, kGreen, {"Y"}, Step::kComputerTurn, false},
        {"a drawn Skip plays again", cards::kSkip, kBlue, {"Y"}, Step::kCommandLoop, true},
        // A drawn Wild is named without Abort: "A" is asked again.
        {"a drawn Wild", cards::kWild, 1, {"Y", "A", "R"}, Step::kComputerTurn, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SetTop(7, kBlue);
        GivePlayer(1, 2, kRed);
        game.table.playerCardCount = 1;
        GiveComputer(1, 9, kYellow);
        const int16_t drawn = FreeCard(c.drawnValue, c.drawnColour);
        // Fixes which card the draw yields, so the row can decide whether it fits the blue 7.
        NextPicks({drawn});
        Answers(c.answers);
        game.turn.voluntaryDraw = true;
        EXPECT_EQ(PlayerDraws(session, game), c.outcome);
        EXPECT_TRUE(AllAnswered());
        EXPECT_TRUE(Sent("Play this card now? (Y/N)"));
        EXPECT_EQ(game.table.cardTable[drawn].place, c.played ? cards::kDiscard : cards::kPlayer);
        // One card plus the drawn one makes two; playing the drawn card brings the count back to
        // one.
        EXPECT_EQ(game.table.playerCardCount, c.played ? 1 : 2);
        TearDown();
    }
}

// The opening card acts on whoever leads. Skip, Reverse and Draw Two cost the leader the move, and
// Draw Two also adds two cards to that hand, while a Wild lets the leader name the colour. When
// the computer led, these cards also clear computerStarts; a plain number leaves it at 1.
TEST_F(RulesTest, OpeningEffectsForEitherLeader) {
    struct Case {
        int16_t value;
        int16_t computerStarts;
        // The "A" in the Wild row must be passed over, because the prompt offers no Abort until
        // the first card is done.
        std::vector<std::string> answers;
        Step outcome;
        // computerCards leaves out the extra yellow card dealt in slot 8, so the check below adds
        // one: 7 stands for 8 held, and 9 after a Draw Two for 10.
        int playerCards, computerCards;
        int16_t computerStartsAfter;
    } cases[] = {
        {5, 0, {}, Step::kCommandLoop, 7, 7, 0},
        {5, 1, {}, Step::kCommandLoop, 7, 7, 1},  // the prompt hands the move over
        {cards::kSkip, 0, {}, Step::kComputerTurn, 7, 7, 0},
        {cards::kSkip, 1, {}, Step::kCommandLoop, 7, 7, 0},
        {cards::kReverse, 0, {}, Step::kComputerTurn, 7, 7, 0},
        {cards::kReverse, 1, {}, Step::kCommandLoop, 7, 7, 0},
        {cards::kDrawTwo, 0, {}, Step::kComputerTurn, 9, 7, 0},
        {cards::kDrawTwo, 1, {}, Step::kCommandLoop, 7, 9, 0},
        {cards::kWild, 0, {"A", "g"}, Step::kCommandLoop, 7, 7, 0},
        {cards::kWild, 1, {}, Step::kComputerTurn, 7, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " led by " << c.computerStarts);
        SetUp();
        for (int slot = 1; slot <= 7; ++slot) {
            GivePlayer(slot, static_cast<int16_t>(slot), kRed);
            GiveComputer(slot, static_cast<int16_t>(slot), kYellow);
        }
        GiveComputer(8, 9, kYellow);  // the computer holds yellow most
        game.table.computerCardCount = 8;
        game.computerStarts = c.computerStarts;
        game.turn.firstCardDone = false;
        const int16_t first = FreeCard(c.value, c.value == cards::kWild ? 1 : kBlue);
        std::vector<int16_t> picks = {first};
        // Two green cards follow the opening card in the pick order, to be drawn when it is a Draw
        // Two.
        for (int i = 0; i < 2; ++i) picks.push_back(FreeCard(static_cast<int16_t>(i + 1), kGreen));
        NextPicks(picks);
        Answers(c.answers);
        EXPECT_EQ(TurnFirstCard(session, game), c.outcome);
        EXPECT_TRUE(AllAnswered());
        EXPECT_TRUE(game.turn.firstCardDone);
        EXPECT_EQ(game.table.playerCardCount, c.playerCards);
        EXPECT_EQ(game.table.computerCardCount, c.computerCards + 1);
        EXPECT_EQ(game.computerStarts, c.computerStartsAfter);
        if (c.value == cards::kWild) {
            // The caller's answer "g" gives green. The computer is not asked: it names the colour
            // it holds most, here yellow.
            const int16_t named = c.computerStarts ? kYellow : kGreen;
            EXPECT_EQ(game.table.playColour, named);
            EXPECT_EQ(game.table.cardTable[first].colour, named);
        }
        TearDown();
    }
}

// Values 0 to 9 score their face value, 10 to 12 score 20, and 13 and 14 score 50. The hand adds
// up to 7 + 20 + 50 = 77 with slot 30 as the last that counts; slot 31 would have made it 127.
TEST_F(RulesTest, CardPointsAndHandScoreCountSlotsOneToThirty) {
    struct Case {
        int16_t value;
        int32_t points;
    } cases[] = {{0, 0}, {7, 7}, {9, 9}, {10, 20}, {11, 20}, {12, 20}, {13, 50}, {14, 50}};
    for (const Case& c : cases) EXPECT_EQ(CardPoints(c.value), c.points) << c.value;
    GivePlayer(1, 7, kRed);
    GivePlayer(9, cards::kSkip, kBlue);
    GivePlayer(30, cards::kWild, 0);
    GivePlayer(31, cards::kWildDrawFour, 0);  // never scored
    EXPECT_EQ(HandScore(game.table.playerHand), 77);
}

// The caller loses the worth of the hand still held, 7 + 9 + 9 = 25, and the total may go below
// zero: 10 - 25 = -15. The win also charges the game, clears gameUncounted and leaves the computer
// as the next leader.
TEST_F(RulesTest, ComputerWinTakesTheCallersPoints) {
    game.points = 10;
    GivePlayer(1, 7, kRed);
    GivePlayer(2, 9, kBlue);
    GivePlayer(3, 9, kGreen);
    game.table.computerCardCount = 0;
    EXPECT_EQ(ComputerWinCheck(session, game), Step::kGameOver);
    EXPECT_EQ(game.points, -15);
    EXPECT_EQ(game.pointsText, "-15 ");
    EXPECT_EQ(game.gamesLeft, 4);
    EXPECT_EQ(game.gamesLeftText, " 4 ");
    EXPECT_FALSE(game.gameUncounted);
    EXPECT_EQ(game.computerStarts, 1);
    EXPECT_TRUE(Sent("Computer Wins!  "));
    EXPECT_TRUE(Sent("You Lose 25 Points!"));
    EXPECT_EQ(CallerScreen().RowText(4).substr(66, 4), "-15 ");
}

// The caller gains what the computer still holds, and a hand worth nothing is still a win, with 0
// points. computerStarts is set to 1 first so that its change to 0 shows.
TEST_F(RulesTest, CallerWinAddsTheComputersPoints) {
    struct Case {
        std::vector<int16_t> computer;
        std::string line;
    } cases[] = {{{0, 5}, "You Win 5 Points!"}, {{0}, "You Win 0 Points!"}};
    for (const Case& c : cases) {
        SetUp();
        game.computerStarts = 1;
        int slot = 1;
        for (int16_t value : c.computer) GiveComputer(slot++, value, kRed);
        EXPECT_EQ(CallerWinCheck(session, game), Step::kGameOver);
        EXPECT_TRUE(Sent(c.line)) << c.line;
        EXPECT_EQ(game.computerStarts, 0);
        EXPECT_EQ(game.gamesLeft, 4);
        TearDown();
    }
    // One card left in the caller's hand is enough for the check to let play go on.
    GivePlayer(1, 2, kRed);
    EXPECT_EQ(CallerWinCheck(session, game), Step::kContinue);
}

TEST_F(RulesTest, ShownComputerHandWaitsForEnter) {
    game.settings.showComputerHand = "y";
    GiveComputer(1, 7, kYellow);
    GiveComputer(12, cards::kSkip, kGreen);
    Answers({"\r"});
    EXPECT_EQ(CallerWinCheck(session, game), Step::kGameOver);
    EXPECT_TRUE(AllAnswered());
    EXPECT_TRUE(Sent("Here's what the computer had.."));
    LocalScreen screen = CallerScreen();
    EXPECT_EQ(screen.At(4, 5).ch, '7');
    EXPECT_EQ(screen.At(4, 5).attr, 0x0E);
    EXPECT_EQ(screen.RowText(9).substr(9, 4), "SKIP");
    // 7 for the number card plus 20 for the Skip.
    EXPECT_EQ(game.points, 27);
}

// The caller's hand is checked before the computer's, so the caller loses when both are over. The
// limit is exceeded at 31; the last check shows that 30 each lets the game continue.
TEST_F(RulesTest, OverThirtyCardsLoses) {
    struct Case {
        int playerCards, computerCards;
        std::string message;
        int16_t computerStartsAfter;  // 1: the computer won
    } cases[] = {
        {31, 5, "You have more than 30 cards.. You lose!", 1},
        {31, 31, "You have more than 30 cards.. You lose!", 1},
        {5, 31, "Computer has more than 30 cards.. It loses!", 0},
    };
    for (const Case& c : cases) {
        SetUp();
        game.points = 1000;
        const int32_t playerPoints = FillHand(true, c.playerCards);
        const int32_t computerPoints = FillHand(false, c.computerCards);
        EXPECT_EQ(CheckCardLimit(session, game), Step::kGameOver);
        EXPECT_TRUE(Sent(c.message)) << c.message;
        EXPECT_EQ(game.computerStarts, c.computerStartsAfter);
        // Only slots 1 to 30 of the loser count.
        EXPECT_EQ(game.points, c.computerStartsAfter ? 1000 - playerPoints : 1000 + computerPoints);
        TearDown();
    }
    SetUp();
    FillHand(true, 30);
    FillHand(false, 30);
    EXPECT_EQ(CheckCardLimit(session, game), Step::kContinue);
}

// The limit is not enforced while cards are being dealt out, so a hand can grow from 30 to 34 and
// its slots must have room for that. The score still equals the first 30 cards, which FillHand
// added up before the play.
TEST_F(RulesTest, ComputerAtThirtyTakesAWildDrawFourAndLosesAtTheNextCheck) {
    SetTop(cards::kSkip, kRed);
    GivePlayer(1, cards::kWildDrawFour, 0);
    // A blue card does not stop the Wild Draw Four on a red top, and it keeps the caller from
    // running out of cards with this play.
    GivePlayer(2, cards::kSkip, kBlue);
    const int32_t computerPoints = FillHand(false, 30);
    Answers({"B"});
    EXPECT_EQ(TryPlay(session, game, 1), Step::kCommandLoop);
    EXPECT_EQ(game.table.computerCardCount, 34);
    for (int slot = 31; slot <= 34; ++slot) EXPECT_NE(game.table.computerHand[slot].card, 0);
    // The caller's next draw finds the computer over the limit.
    EXPECT_EQ(PlayerDraws(session, game), Step::kGameOver);
    EXPECT_TRUE(Sent("Computer has more than 30 cards.. It loses!"));
    EXPECT_EQ(game.points, computerPoints);
}

// The game's result is settled before its messages: a call that drops while they show
// ends with the game charged and its points counted, whichever side won.
struct SettledCase {
    const char* name;
    bool callerWins;
    int32_t pointsAfter;
    const char* unseen;  // the result's message, which the drop cuts off
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const SettledCase& test, std::ostream* out) {
    *out << test.name;
}

class SettledTest : public GameFixture, public ::testing::WithParamInterface<SettledCase> {};

TEST_P(SettledTest, BeforeItsMessagesShow) {
    const SettledCase& c = GetParam();
    game.points = 100;
    // Starts as uncounted, so the result has a game to charge and a flag to clear.
    game.gameUncounted = true;
    game.settings.showComputerHand = "Y";  // the caller's win shows the computer's cards first
    // Both hands are worth 7 + 9 = 16. The winner's is emptied below, so either way 16 points
    // move: 100 becomes 84 or 116.
    GivePlayer(1, 7, kRed);
    GivePlayer(2, 9, kBlue);
    GiveComputer(1, 7, kGreen);
    GiveComputer(2, 9, kYellow);
    (c.callerWins ? game.table.playerCardCount : game.table.computerCardCount) = 0;
    (c.callerWins ? game.table.playerHand : game.table.computerHand) = Hand{};
    // The line is gone as the game ends: the first message meets the drop, and the call ends
    // at the next output.
    ArmCarrierEvent(session.line.port, [this] { OnCarrierLost(session); });
    platform().line.DropCarrierAt(platform().NowMs());
    // The check does not return normally here, so its Step is discarded and Ends reports that the
    // call was over.
    EXPECT_TRUE(Ends([&] {
        static_cast<void>(c.callerWins ? CallerWinCheck(session, game)
                                       : ComputerWinCheck(session, game));
    }));
    // The armed callback captures this fixture, so it must be disarmed before the fixture goes
    // away.
    DisableCarrierEvent(session.line.port);
    EXPECT_EQ(game.gamesLeft, 4);
    EXPECT_FALSE(game.gameUncounted);
    EXPECT_EQ(game.points, c.pointsAfter);
    EXPECT_FALSE(Sent(c.unseen));
}

// The generator's strings become part of the test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(ADroppedCall, SettledTest,
                         ::testing::Values(SettledCase{"ComputerWins", false, 100 - 16, "You Lose"},
                                           SettledCase{"CallerWins", true, 100 + 16, "You Win"}),
                         [](const auto& info) { return std::string(info.param.name); });

// gameUncounted decides whether quitting costs a game: 2 becomes 1 when it is set, and stays 2
// when the game was already charged.
TEST_F(RulesTest, QuitChargesAnUncountedGameOnce) {
    SetTop(3, kRed);
    GivePlayer(1, 5, kBlue);
    GiveComputer(1, 5, kBlue);
    for (bool uncounted : {true, false}) {
        game.gamesLeft = 2;
        game.gameUncounted = uncounted;
        Answers({"+"});
        EXPECT_EQ(CommandLoop(session, game), Step::kEndSession);
        EXPECT_EQ(game.gamesLeft, uncounted ? 1 : 2);
    }
}

TEST_F(RulesTest, CommandKeys) {
    SetTop(3, kRed);
    GivePlayer(1, 5, kRed);
    GiveComputer(1, 5, kBlue);
    Answers({"Q"});
    EXPECT_EQ(CommandLoop(session, game), Step::kCommandLoop);  // "Q" is no command
    Answers({"*"});
    EXPECT_EQ(CommandLoop(session, game), Step::kCommandLoop);
    EXPECT_EQ(game.hotkeyMode, 0);
    EXPECT_EQ(CallerScreen().RowText(9).substr(73, 3), "Off");
    // With hotkeys off a key needs Enter, and Enter alone does nothing.
    Answers({"\r", "y", "\r", "1", "\r"});
    EXPECT_EQ(CommandLoop(session, game), Step::kCommandLoop);
    // Takes "y", Enter, "1", Enter as one command and plays the red 5 on the red 3.
    EXPECT_EQ(CommandLoop(session, game), Step::kComputerTurn);
    EXPECT_TRUE(AllAnswered());
    EXPECT_EQ(game.table.playerCardCount, 0);
    Answers({"*", "\r"});
    // Playing the last card only returned kComputerTurn; the empty hand ends the game at this next
    // pass through the command loop.
    EXPECT_EQ(CommandLoop(session, game), Step::kGameOver);  // the caller's last card was played
}

}  // namespace
}  // namespace ruf::test
