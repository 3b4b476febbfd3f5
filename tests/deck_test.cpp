/*
 * Follows the 108 cards from a new table through the deal, the first discard, the draw pile and
 * the reshuffle. A card's place in cardTable says where it lies, and the hands and the discard
 * pile refer to it by its number, counted from 1, so the tests check that these agree. NextPicks
 * scripts the card numbers that the pick will try, which makes a deal predictable. The last tests
 * use the real random pick instead, seeded directly or through RUF_SEED.
 */
#include "game/deck.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/game_fixture.h"

namespace ruf::test {
namespace {

using DeckTest = GameFixture;

TEST_F(DeckTest, NewTableHoldsTheWholeDeck) {
    std::map<int16_t, int> numbers, actions;
    int wilds = 0, wildFours = 0;
    for (int n = 1; n <= kCardCount; ++n) {
        const Card& card = game.table.cardTable[n];
        EXPECT_EQ(card.place, cards::kDrawPile);
        if (card.value == cards::kWild || card.value == cards::kWildDrawFour) {
            EXPECT_EQ(card.colour, cards::kUncoloured) << n;
            (card.value == cards::kWild ? wilds : wildFours)++;
        } else {
            (card.value <= 9 ? numbers : actions)[card.colour]++;
        }
    }
    // The counts add up to the whole deck: 4 Wilds, 4 Wild Draw Fours and 4 colours of 19 numbers
    // and 6 action cards, 8 + 100 = 108.
    EXPECT_EQ(wilds, 4);
    EXPECT_EQ(wildFours, 4);
    for (int16_t colour : {cards::kBlue, cards::kGreen, cards::kRed, cards::kYellow}) {
        EXPECT_EQ(numbers[colour], 19) << colour;
        EXPECT_EQ(actions[colour], 6) << colour;
    }
    // Groups of 27 in the order blue, green, red, yellow; the last two of each are wild.
    EXPECT_EQ(game.table.cardTable[1].value, 0);
    EXPECT_EQ(game.table.cardTable[1].colour, cards::kBlue);
    EXPECT_EQ(game.table.cardTable[24].value, cards::kSkip);
    EXPECT_EQ(game.table.cardTable[28].colour, cards::kGreen);
    EXPECT_EQ(game.table.cardTable[55].colour, cards::kRed);
    // The yellow group starts at 82, after three groups of 27, so card 91 is its tenth.
    EXPECT_EQ(game.table.cardTable[91].value, 5);
    EXPECT_EQ(game.table.cardTable[91].colour, cards::kYellow);
    EXPECT_EQ(game.table.cardTable[107].value, cards::kWild);
    EXPECT_EQ(game.table.cardTable[108].value, cards::kWildDrawFour);
}

TEST_F(DeckTest, DealFillsBothHandsInCardNumberOrder) {
    // A taken card is tried again (rejected attempts do not count); the player is dealt a
    // yellow 5 (91) before a blue Skip (24).
    NextPicks({100, 5, 5, 50, 60, 70, 80, 90, 91, 24, 91, 30, 40, 2, 3, 108});
    // The computer is dealt first: 100, 5, 50, 60, 70, 80 and 90, with the second 5 rejected. The
    // player gets 91, 24, 30, 40, 2, 3 and 108, with the second 91 rejected. The slots then follow
    // the card numbers, not the order of the deal.
    DealHands(game);
    EXPECT_EQ(game.table.computerCardCount, 7);
    EXPECT_EQ(game.table.playerCardCount, 7);
    const std::vector<int16_t> player = {2, 3, 24, 30, 40, 91, 108};
    const std::vector<int16_t> computer = {5, 50, 60, 70, 80, 90, 100};
    for (int slot = 1; slot <= 7; ++slot) {
        EXPECT_EQ(game.table.playerHand[slot].card, player[slot - 1]) << slot;
        EXPECT_EQ(game.table.computerHand[slot].card, computer[slot - 1]) << slot;
        EXPECT_EQ(game.table.cardTable[player[slot - 1]].place, cards::kPlayer);
    }
    EXPECT_EQ(game.table.playerHand[3].value, cards::kSkip);
    EXPECT_EQ(game.table.playerHand[7].colour, cards::kUncoloured);
    // The slot after the last card must be marked empty, not merely lie beyond the count.
    EXPECT_EQ(game.table.playerHand[8].colour, cards::kEmpty);
}

TEST_F(DeckTest, PlacingFillsTheLowestHoleElseTheNextSlot) {
    GivePlayer(1, 3, cards::kRed);
    GivePlayer(3, 4, cards::kRed);
    GivePlayer(4, 5, cards::kRed);
    GivePlayer(5, 6, cards::kRed);
    game.table.playerCardCount = 4;  // slot 2 is a hole below the count
    // Four cards lie in slots 1, 3, 4 and 5, so the count alone does not tell where the hand ends.
    // The new card goes into hole 2; with slots 1 to 5 full, the next one goes into 6.
    EXPECT_EQ(PlaceInHand(game, game.table.playerHand, game.table.playerCardCount,
                          FreeCard(7, cards::kRed)),
              2);
    EXPECT_EQ(game.table.playerCardCount, 5);
    EXPECT_EQ(game.table.playerHand[2].value, 7);
    EXPECT_EQ(PlaceInHand(game, game.table.playerHand, game.table.playerCardCount,
                          FreeCard(8, cards::kRed)),
              6);
}

TEST_F(DeckTest, AHandStoresThirtyCardsAndAFourCardPenalty) {
    for (int slot = 1; slot <= kHandSlots; ++slot) {
        const int16_t card = PickDrawPileCard(game);
        // Picking does not move a card. Unless it is marked as taken here, a later pick could
        // return the same card again.
        game.table.cardTable[card].place = cards::kComputer;
        EXPECT_EQ(PlaceInHand(game, game.table.computerHand, game.table.computerCardCount, card),
                  slot);
    }
    EXPECT_EQ(game.table.computerCardCount, 34);
    EXPECT_EQ(game.table.playerHand[1].colour, cards::kEmpty);  // nothing spilled over
}

TEST_F(DeckTest, DrawPileCountIsShownInsideThePile) {
    NextPicks({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    DealHands(game);
    CheckDrawPile(session, game);
    LocalScreen screen = CallerScreen();
    // 108 cards less two hands of seven leave 94. The pile's shading character straight after the
    // digits shows that the number is not padded; turning the first card makes it 93.
    EXPECT_EQ(screen.RowText(18).substr(65, 3), "94\xB0");
    EXPECT_EQ(screen.At(18, 66).attr, 0x0F);
    ASSERT_EQ(TurnFirstCard(session, game), Step::kCommandLoop);  // card 15: blue 7
    EXPECT_EQ(CallerScreen().RowText(18).substr(65, 3), "93\xB0");
}

// With no card left in the draw pile, CheckDrawPile has to reshuffle. All discards but the top one
// go back, and 108 cards less one in each hand and the top card make 105.
TEST_F(DeckTest, ReshuffleKeepsTheTopCardAndUncoloursWilds) {
    // Every card is discarded but one in each hand; the top is a Wild coloured green.
    GivePlayer(1, 3, cards::kRed);
    GiveComputer(1, cards::kWild, 0);
    for (int16_t n = 1; n <= kCardCount; ++n) {
        Card& card = game.table.cardTable[n];
        // Card 107 is left out so that it can be added last and end up as the top card.
        if (card.place != cards::kDrawPile || n == 107) continue;
        card.place = cards::kDiscard;
        // A played wild keeps the colour named for it, so the discarded ones are coloured here to
        // give the reshuffle something to undo.
        if (card.value >= cards::kWild) card.colour = cards::kRed;
        // The count is raised before it is used because the discard pile is filled from index 1.
        game.table.discardPile[++game.table.discardCount] = n;
    }
    game.table.cardTable[107].place = cards::kDiscard;
    game.table.cardTable[107].colour = cards::kGreen;
    game.table.discardPile[++game.table.discardCount] = 107;
    game.table.playColour = cards::kGreen;

    CheckDrawPile(session, game);
    EXPECT_TRUE(Sent("Shuffling.."));
    EXPECT_EQ(game.table.discardCount, 1);
    EXPECT_EQ(game.table.discardPile[1], 107);
    EXPECT_EQ(game.table.topCard, 107);
    EXPECT_EQ(game.table.cardTable[107].place, cards::kDiscard);
    EXPECT_EQ(game.table.cardTable[107].colour, cards::kGreen);
    int drawPile = 0;
    for (int16_t n = 1; n <= kCardCount; ++n) {
        const Card& card = game.table.cardTable[n];
        drawPile += card.place == cards::kDrawPile;
        if (n != 107 && card.value >= cards::kWild) {
            EXPECT_EQ(card.colour, cards::kUncoloured) << n;
        }
    }
    EXPECT_EQ(drawPile, 105);
    EXPECT_EQ(CallerScreen().RowText(18).substr(65, 4), "105\xB0");
}

// A rejected card must go back to the draw pile and leave no trace among the discards, so the
// green 1 is at index 1 although it was the third pick.
TEST_F(DeckTest, AWildDrawFourIsNeverTheFirstDiscard) {
    NextPicks({27, 54, 30});  // two Wild Draw Fours, then a green 1
    ASSERT_EQ(TurnFirstCard(session, game), Step::kCommandLoop);
    EXPECT_TRUE(Sent("DRAW 4.. PICKING AGAIN!"));
    EXPECT_EQ(game.table.discardCount, 1);
    EXPECT_EQ(game.table.discardPile[1], 30);
    EXPECT_EQ(game.table.cardTable[27].place, cards::kDrawPile);
    EXPECT_EQ(game.table.cardTable[54].place, cards::kDrawPile);
    EXPECT_EQ(game.table.playColour, cards::kGreen);
    EXPECT_TRUE(game.turn.firstCardDone);
}

TEST_F(DeckTest, RealPickGivesEveryCardTheSameChance) {
    // A fixed seed makes the counts the same on every run, so the limits below cannot fail by bad
    // luck now and then.
    SeedCardPick(game, 12345);
    std::array<int, kCardCount + 1> seen{};
    constexpr int kRounds = 1000;
    // The picked cards stay in the draw pile, so all 108 are in play every time and each should
    // come up about 1000 times. The limits allow 800 to 1200.
    for (int i = 0; i < kCardCount * kRounds; ++i)
        ++seen[static_cast<size_t>(PickDrawPileCard(game))];
    for (int n = 1; n <= kCardCount; ++n) {
        EXPECT_GT(seen[static_cast<size_t>(n)], kRounds * 8 / 10) << n;
        EXPECT_LT(seen[static_cast<size_t>(n)], kRounds * 12 / 10) << n;
    }
    // Only draw-pile cards are picked.
    for (int n = 1; n <= kCardCount; ++n) game.table.cardTable[n].place = cards::kDiscard;
    game.table.cardTable[77].place = cards::kDrawPile;
    EXPECT_EQ(PickDrawPileCard(game), 77);
}

// The table is not changed by picking, so two runs can differ only through the random sequence and
// may be compared directly.
std::vector<int> TwentyPicks(GameSession& game) {
    std::vector<int> picks;
    for (int i = 0; i < 20; ++i) picks.push_back(PickDrawPileCard(game));
    return picks;
}

// The first attempts of a fresh, unseeded real pick, with RUF_SEED set to `seed` (nullopt:
// not set).
std::vector<int> FreshPicks(GameSession& game, TestPlatform& platform,
                            const std::optional<std::string>& seed) {
    // A new CardPick forgets the earlier seeding, so the next pick looks at RUF_SEED again.
    // Without this, the second run would carry on the first one's sequence.
    game.cardPick = CardPick{};
    platform.environment.erase("RUF_SEED");
    if (seed) platform.environment["RUF_SEED"] = *seed;
    return TwentyPicks(game);
}

TEST_F(DeckTest, RufSeedFixesTheDealAndAnythingButANumberIsIgnoredAloud) {
    struct Case {
        std::string seed;
        std::optional<uint32_t> means;  // nullopt: not a seed, the deal is random
    };
    // Zero is a proper seed, and 4294967295 is the largest that fits in 32 bits; one more is
    // refused. So are a sign, a leading blank, a hexadecimal prefix and trailing letters.
    const Case cases[] = {
        {"42", 42},         {"0", 0},     {"4294967295", 4294967295u},
        {"4294967296", {}}, {"-1", {}},   {"12x", {}},
        {" 7", {}},         {"0x10", {}}, {"seven", {}},
    };
    for (const Case& c : cases) {
        platform().notices.clear();
        const std::vector<int> first = FreshPicks(game, platform(), c.seed);
        const std::vector<int> again = FreshPicks(game, platform(), c.seed);
        if (c.means) {
            game.cardPick = CardPick{};
            SeedCardPick(game, *c.means);
            // The variable must mean the same as passing the number to SeedCardPick, not just give
            // some repeatable deal.
            EXPECT_EQ(first, TwentyPicks(game)) << c.seed;
            EXPECT_EQ(again, first) << c.seed;
            EXPECT_TRUE(platform().notices.empty()) << c.seed;
        } else {
            // Two random runs of twenty picks from 108 cards are practically never equal, so a
            // match would mean that the bad value had been used as a seed.
            EXPECT_NE(again, first) << c.seed << " must not fix the deal";
            // Two runs of twenty picks give two notices: the complaint comes once for each fresh
            // pick state, not once for each card.
            ASSERT_EQ(platform().notices.size(), 2u) << c.seed;
            EXPECT_NE(platform().notices[0].find("RUF_SEED \"" + c.seed + "\""), std::string::npos)
                << platform().notices[0];
        }
    }
    // Unset or empty, the deal is random and nothing is said.
    platform().notices.clear();
    for (const std::optional<std::string>& seed : {std::optional<std::string>{}, {""}}) {
        // The order in which the two arguments are evaluated does not matter, since each call
        // resets the pick and the variable for itself.
        EXPECT_NE(FreshPicks(game, platform(), seed), FreshPicks(game, platform(), seed));
    }
    EXPECT_TRUE(platform().notices.empty());
}

}  // namespace
}  // namespace ruf::test
