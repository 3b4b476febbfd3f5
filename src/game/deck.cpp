/*
 * Tracks every card by its place in one table; the hands and the discard pile are separate lists
 * that name the same cards by number. The draw pile has no list of its own: it is counted and
 * picked at random from the cards whose place says so. A new game needs BuildCardTable, then
 * DealHands, then TurnFirstCard, since each builds on the places the one before it left.
 * CheckDrawPile refills an empty pile from the discards, which matters because PickDrawPileCard
 * keeps trying until it hits a draw-pile card.
 */
#include "game/deck.h"

#include <charconv>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "game/board.h"
#include "game/game_session.h"
#include "game/play.h"
#include "game/text.h"
#include "game/turn_flags.h"
#include "platform/platform.h"
#include "platform/run_time_error.h"

namespace ruf {

namespace {

constexpr int kSubscriptOutOfRange = 9;

// One colour's 27 cards: a single 0, two each of 1 to 12, then one 13 and one 14. Four colours of
// 27 make the 108 cards.
constexpr std::array<int16_t, 27> kGroupValues = {0, 1, 1, 2, 2, 3,  3,  4,  4,  5,  5,  6,  6, 7,
                                                  7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 14};
// The order fixes the card numbers: blue is 1 to 27, green 28 to 54, red 55 to 81 and yellow 82 to
// 108.
constexpr std::array<int16_t, 4> kGroupColours = {cards::kBlue, cards::kGreen, cards::kRed,
                                                  cards::kYellow};

// RUF_SEED fixes the deal from outside, so a reported game can be dealt again; anything but
// a number from 0 to 2^32 - 1 is ignored, and said so.
std::optional<uint32_t> SeedFromEnvironment() {
    const std::optional<std::string> text = System().GetEnv("RUF_SEED");
    if (!text || text->empty()) return std::nullopt;
    uint32_t seed = 0;
    const char* end = text->data() + text->size();
    // For an unsigned type from_chars takes no sign or leading space and reports overflow as an
    // error. The test of stop against end also turns away trailing text, so "12x" is refused
    // although 12 was read.
    const auto [stop, error] = std::from_chars(text->data(), end, seed);
    if (error == std::errc{} && stop == end) return seed;
    System().Notice("RUF_SEED \"" + *text +
                    "\" is not a number from 0 to 4294967295; the cards are dealt at random");
    return std::nullopt;
}

// The random device is a few kilobytes: kept off the stack, whose pages stay dirty memory of
// the node once touched.
uint32_t RandomSeed() {
    const auto device = std::make_unique<std::random_device>();
    return (*device)();
}

// Draws from all 108 numbers whatever their place; PickDrawPileCard throws out those not in the
// draw pile.
int RealAttempt(GameSession& game) {
    CardPick& pick = game.cardPick;
    if (!pick.seeded) {
        // The device is asked only when the environment names no seed.
        const std::optional<uint32_t> seed = SeedFromEnvironment();
        pick.generator.seed(seed ? *seed : RandomSeed());
        pick.seeded = true;
    }
    return std::uniform_int_distribution<int>(1, kCardCount)(pick.generator);
}

int DrawPileCount(GameSession& game) {
    int count = 0;
    // Entry 0 must be skipped: its default place is 0, the same as kDrawPile, so it would be
    // counted as a card.
    for (int n = 1; n <= kCardCount; ++n)
        count += game.table.cardTable[n].place == cards::kDrawPile;
    return count;
}

// Every discard but the top one goes back to the draw pile, and wild cards lose their colour.
void Reshuffle(DoorSession& session, GameSession& game) {
    ClearMessageLine(session);
    ShowText(session, "Shuffling..", 15, 21, 20);
    PauseSeconds(session, game);
    ClearMessageLine(session);
    for (int n = 1; n <= kCardCount; ++n) {
        Card& card = game.table.cardTable[n];
        if (card.place == cards::kDiscard) card.place = cards::kDrawPile;
        if (card.value == cards::kWild || card.value == cards::kWildDrawFour) {
            card.colour = cards::kUncoloured;
        }
    }
    // The sweep above took the top discard too, so it is put back and given the colour in force,
    // which a wild would have lost. With 5, 40 and 26 discarded in that order, 5 and 40 go to the
    // draw pile and 26 becomes entry 1 of a pile of one.
    game.table.topCard = game.table.discardPile[game.table.discardCount];
    game.table.cardTable[game.table.topCard].place = cards::kDiscard;
    game.table.cardTable[game.table.topCard].colour = game.table.playColour;
    game.table.discardCount = 1;
    game.table.discardPile[1] = game.table.topCard;
}

}  // namespace

void SetCardPick(GameSession& game, CardPickAttempt attempt) {
    game.cardPick.injected = std::move(attempt);
}

// Marking the generator seeded keeps RealAttempt from seeding it again from the environment.
// Injected attempts, when installed, still come first.
void SeedCardPick(GameSession& game, uint32_t seed) {
    game.cardPick.generator.seed(seed);
    game.cardPick.seeded = true;
}

void BuildCardTable(GameSession& game) {
    // Clearing sets every place to 0, so all 108 cards start in the draw pile.
    game.table.cardTable = CardTable{};
    int number = 1;
    for (int16_t colour : kGroupColours) {
        for (int16_t value : kGroupValues) {
            game.table.cardTable[number].colour = colour;
            game.table.cardTable[number].value = value;
            ++number;
        }
    }
    // The last two cards of each colour group are wilds. The loop above gave them the group's
    // colour, which is taken away here.
    for (int wild : {26, 27, 53, 54, 80, 81, 107, 108}) {
        game.table.cardTable[wild].colour = cards::kUncoloured;
    }
}

// The draw pile must hold at least one card, or the loop has no end. Repeating failed attempts
// keeps every remaining card equally likely with the real generator.
int16_t PickDrawPileCard(GameSession& game) {
    for (;;) {
        const CardPickAttempt& injected = game.cardPick.injected;
        const int number = injected ? injected() : RealAttempt(game);
        if (number >= 1 && number <= kCardCount &&
            game.table.cardTable[number].place == cards::kDrawPile) {
            return static_cast<int16_t>(number);
        }
    }
}

void DealHands(GameSession& game) {
    for (int16_t place : {cards::kComputer, cards::kPlayer}) {
        // The place changes at once, so a later pick cannot return the same card.
        for (int dealt = 0; dealt < 7; ++dealt)
            game.table.cardTable[PickDrawPileCard(game)].place = place;
    }
    // Only the slots filled below are written; older entries further up a hand are not cleared
    // here but by the table reset in AfterGame.
    game.table.playerCardCount = 0;
    game.table.computerCardCount = 0;
    for (int16_t n = 1; n <= kCardCount; ++n) {
        const Card& card = game.table.cardTable[n];
        if (card.place == cards::kPlayer) {
            game.table.playerHand[++game.table.playerCardCount] = {n, card.value, card.colour};
        } else if (card.place == cards::kComputer) {
            game.table.computerHand[++game.table.computerCardCount] = {n, card.value, card.colour};
        }
    }
}

// With a count of 6 and slot 3 empty, the card goes to slot 3 and the count becomes 7; with no gap
// it goes to slot 7. The card's place in the table is left for the caller to set.
int PlaceInHand(GameSession& game, Hand& hand, int16_t& count, int16_t card) {
    int slot = 1;
    while (slot <= count && hand[slot].colour != cards::kEmpty) ++slot;
    // Checked before anything is written, so a hand with all 34 slots taken stays unchanged when
    // the error is thrown.
    if (slot > kHandSlots) throw RunTimeError{kSubscriptOutOfRange, 0};
    const Card& drawn = game.table.cardTable[card];
    hand[slot] = {card, drawn.value, drawn.colour};
    ++count;
    return slot;
}

// The loop comes round after a reshuffle so that the screen shows the refilled count in place of
// the 0.
void CheckDrawPile(DoorSession& session, GameSession& game) {
    for (;;) {
        const int count = DrawPileCount(game);
        ShowText(session, std::to_string(count) + static_cast<char>(176), 15, 18, 66);
        if (count != 0) return;
        Reshuffle(session, game);
    }
}

Step TurnFirstCard(DoorSession& session, GameSession& game) {
    for (;;) {
        const int16_t card = PickDrawPileCard(game);
        game.table.discardPile[++game.table.discardCount] = card;
        game.table.cardTable[card].place = cards::kDiscard;
        game.table.topCard = card;
        game.table.topColour = game.table.playColour = game.table.cardTable[card].colour;
        if (game.table.cardTable[card].value != cards::kWildDrawFour) break;
        ShowText(session, "DRAW 4.. PICKING AGAIN!", 11, 21, 20);
        game.pauseSeconds = 1;
        PauseSeconds(session, game);
        ClearMessageLine(session);
        // Undoing both the place and the count lets the next card overwrite this pile entry. The
        // returned card can be picked again.
        game.table.cardTable[card].place = cards::kDrawPile;
        --game.table.discardCount;
    }
    SetDiscardPlace(game);
    // Any step but kContinue already says who moves next, so it is passed up without showing the
    // count or calling OpenGame.
    if (Step next = DrawCardFace(session, game, game.table.cardTable[game.table.topCard].value);
        next != Step::kContinue) {
        return next;
    }
    CheckDrawPile(session, game);
    return OpenGame(session, game);
}

}  // namespace ruf
