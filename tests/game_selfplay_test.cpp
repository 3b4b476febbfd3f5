// Thousands of whole games between a scripted caller, who reads the prompts off the screen
// and always answers legally, and the computer; every step is checked for lost or doubled
// cards, wrong counts, points that change by anything but the loser's cards, and a stack
// that grows.
#include <gtest/gtest.h>

#include <optional>

#include "game/game_loop.h"
#include "game/scoring.h"
#include "support/game_fixture.h"
#include "support/selfplay_caller.h"

namespace ruf::test {
namespace {

// The game is driven from inside its own waits: when the platform goes idle, onIdle calls Answer,
// which types the next keys. Answer therefore runs on top of the game's stack, which is where the
// depth is measured.
class SelfPlayTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        session.time.minutesAllowed = 30000;  // enough for every game on the test clock
        UpdateTimeAccounting(session);
        game.settings.showComputerHand = "Y";
        SeedCardPick(game, 20240611);
        platform().onIdle = [this] { Answer(); };
    }

    void Answer() {
        // The stack grows downwards here, so the lowest frame address is the deepest point
        // reached.
        deepest_ = std::min(deepest_, reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
        const std::optional<std::string> keys = caller_.ChooseKeys();
        if (!keys) {
            ADD_FAILURE() << "no prompt on the screen: [" << caller_.Prompt() << "]";
            // ADD_FAILURE only records the failure and goes on, so the throw is what leaves the
            // game.
            throw ProgramEnd{97};
        }
        platform().line.Type(*keys);
        platform().line.sent.clear();  // the local screen is what the script reads
    }

    // Every card lies in exactly the place its table entry names, and the counts match.
    void CheckCards(bool countsKept) {
        std::array<int, kCardCount + 1> seen{};
        auto look = [&](int16_t card, int16_t place) {
            ASSERT_GE(card, 1);
            ASSERT_LE(card, kCardCount);
            EXPECT_EQ(game.table.cardTable[card].place, place) << "card " << card;
            ++seen[static_cast<size_t>(card)];
        };
        for (const Hand* hand : {&game.table.computerHand, &game.table.playerHand}) {
            const int16_t place =
                hand == &game.table.playerHand ? cards::kPlayer : cards::kComputer;
            int occupied = 0;
            for (int slot = 1; slot <= kHandSlots; ++slot) {
                const HandSlot& held = (*hand)[slot];
                if (held.colour == cards::kEmpty) {
                    EXPECT_EQ(held.card, 0);
                    continue;
                }
                ++occupied;
                look(held.card, place);
                EXPECT_EQ(held.value, game.table.cardTable[held.card].value);
                // A wild card's slot may carry another colour than its table entry, so colours are
                // compared only for the values below kWild.
                if (held.value < cards::kWild) {
                    EXPECT_EQ(held.colour, game.table.cardTable[held.card].colour);
                }
            }
            const int16_t count = hand == &game.table.playerHand ? game.table.playerCardCount
                                                                 : game.table.computerCardCount;
            if (countsKept) {
                EXPECT_EQ(occupied, count);
            }
        }
        for (int i = 1; i <= game.table.discardCount; ++i)
            look(game.table.discardPile[static_cast<size_t>(i)], cards::kDiscard);
        for (int n = 1; n <= kCardCount; ++n) {
            const bool inDrawPile = game.table.cardTable[n].place == cards::kDrawPile;
            // A card is either in the draw pile or seen exactly once in a hand or the discards: a
            // lost card counts 0 and a doubled one 2.
            EXPECT_EQ(seen[static_cast<size_t>(n)], inDrawPile ? 0 : 1) << "card " << n;
        }
        if (game.table.discardCount > 0) {
            // The pile fills from index 1, so its last entry has to be the card on top.
            EXPECT_EQ(game.table.discardPile[static_cast<size_t>(game.table.discardCount)],
                      game.table.topCard);
        }
    }

    SelfPlayCaller caller_{harness.platform, harness.game, 7};
    uintptr_t deepest_ = UINTPTR_MAX;
};

TEST_F(SelfPlayTest, ThousandsOfGamesKeepEveryCardAndAConstantStack) {
    constexpr int kGames = 1500;
    game.gamesLeft = kGames;
    const uintptr_t base = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    int games = 0, callerWins = 0, steps = 0;
    Step step = Step::kNewGame;
    // Nothing but a failure returns from this loop. A good run ends when RunStep does not come
    // back, once the games are used up.
    const bool ended = Ends([&] {
        for (;;) {
            const int32_t pointsBefore = game.points;
            const Step next = RunStep(session, game, step);
            ++steps;
            if (next == Step::kGameOver) {
                ++games;
                const bool computerWon = game.computerStarts == 1;
                callerWins += !computerWon;
                // The loser's hand is the stake: a caller left with cards scoring 25 loses 25
                // points, and a computer left with them gives the caller 25.
                const int32_t expected = computerWon ? -HandScore(game.table.playerHand)
                                                     : HandScore(game.table.computerHand);
                ASSERT_EQ(game.points - pointsBefore, expected) << "game " << games;
                CheckCards(false);
            } else {
                ASSERT_EQ(game.points, pointsBefore);
                // Here step is the one just run and next the one to come. Only the two steps named
                // may leave the colour in play still open.
                if (step != Step::kGameOver && step != Step::kNewGame) {
                    ASSERT_NE(game.table.playColour, cards::kUncoloured);
                }
                CheckCards(true);
            }
            // An ASSERT in CheckCards returns only from CheckCards, so the loop has to ask for
            // itself.
            if (HasFailure()) return;
            step = next;
        }
    });
    EXPECT_TRUE(ended);
    EXPECT_EQ(games, kGames);
    EXPECT_EQ(game.gamesLeft, 0);
    EXPECT_GT(callerWins, 0);
    EXPECT_LT(callerWins, games);
    // More than five prompts a game on average, 7500 in all, so games that end almost unplayed do
    // not pass.
    EXPECT_GT(caller_.CommandPrompts(), games * 5);
    const uintptr_t depth = base - deepest_;
    // The limit is for the whole run: calls that kept just 175 bytes per game would add up to
    // 262500 over 1500 games, past the 262144 allowed.
    EXPECT_LT(depth, 256u * 1024u) << "stack depth " << depth;
    RecordProperty("steps", steps);
    RecordProperty("stack_depth", static_cast<int>(depth));
}

}  // namespace
}  // namespace ruf::test
