// The 108 cards, the two hands, the discard pile, the random pick of a draw-pile card, the
// deal, the reshuffle and the first discard.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <random>

#include "game/steps.h"

namespace ruf {

struct DoorSession;
struct GameSession;

// One attempt of the random pick: a card number 1 to 108.
using CardPickAttempt = std::function<int()>;

// How draw-pile cards are picked: the attempts a test installed, else the generator, seeded
// at its first use.
struct CardPick {
    CardPickAttempt injected;
    std::mt19937 generator;
    bool seeded = false;
};

constexpr int kCardCount = 108;
// The computer can hold 30 cards plus a four-card penalty before the over-30 rule ends the
// game; every card a hand receives needs a slot.
constexpr int kHandSlots = 34;
// Slots the screen shows and the keys address; the computer also looks at no others.
constexpr int kShownSlots = 30;

namespace cards {
constexpr int16_t kDrawTwo = 10;
constexpr int16_t kReverse = 11;
constexpr int16_t kSkip = 12;
constexpr int16_t kWild = 13;
constexpr int16_t kWildDrawFour = 14;

constexpr int16_t kBlue = 9;
constexpr int16_t kGreen = 10;
constexpr int16_t kRed = 12;
constexpr int16_t kYellow = 14;
constexpr int16_t kUncoloured = 1;  // a wild card before it is played
constexpr int16_t kEmpty = 0;       // an empty hand slot

constexpr int16_t kDrawPile = 0;
constexpr int16_t kComputer = 1;
constexpr int16_t kPlayer = 2;
constexpr int16_t kDiscard = 3;
}  // namespace cards

struct Card {
    int16_t value = 0;
    int16_t colour = 0;
    int16_t place = 0;
};

// Cards 1 to 108; entry 0 is unused.
struct CardTable {
    std::array<Card, kCardCount + 1> cards{};
    Card& operator[](int number) { return cards.at(static_cast<size_t>(number)); }
    const Card& operator[](int number) const { return cards.at(static_cast<size_t>(number)); }
};

struct HandSlot {
    int16_t card = 0;
    int16_t value = 0;
    int16_t colour = 0;  // 0: the slot is empty
};

// Slots 1 to kHandSlots; entry 0 is unused.
struct Hand {
    std::array<HandSlot, kHandSlots + 1> slots{};
    HandSlot& operator[](int slot) { return slots.at(static_cast<size_t>(slot)); }
    const HandSlot& operator[](int slot) const { return slots.at(static_cast<size_t>(slot)); }
};

// Everything one deal holds; cleared completely between games.
struct GameTable {
    CardTable cardTable;
    Hand playerHand;
    Hand computerHand;
    int16_t playerCardCount = 0;
    int16_t computerCardCount = 0;
    std::array<int16_t, kCardCount + 1> discardPile{};  // entries 1 to discardCount
    int16_t discardCount = 0;
    int16_t topCard = 0;
    int16_t playColour = 0;  // the colour in force
    int16_t topColour = 0;   // the colour of the top discard as last shown
};

// Installs the attempts the pick makes (tests deal exact hands); an empty function puts the
// real generator back.
void SetCardPick(GameSession& game, CardPickAttempt attempt);
// Seeds the real generator, for a run that can be repeated. Unseeded, its first pick seeds it
// from the environment's RUF_SEED when that is a number, else from the machine's entropy.
void SeedCardPick(GameSession& game, uint32_t seed);

void BuildCardTable(GameSession& game);
// A card number whose place is the draw pile; attempts until one is found.
[[nodiscard]] int16_t PickDrawPileCard(GameSession& game);
// Seven picks to the computer, seven to the player; both hands filled in card-number order.
void DealHands(GameSession& game);
// Stores the card in the first empty slot among 1 to count, else slot count + 1, copying its
// value and colour from the table; the count grows by 1. Returns the slot.
int PlaceInHand(GameSession& game, Hand& hand, int16_t& count, int16_t card);
// Shows the draw pile's count and gives the discards back to it when it is empty.
void CheckDrawPile(DoorSession& session, GameSession& game);
// Turns the first discard (never a Wild Draw Four) and applies its effect.
[[nodiscard]] Step TurnFirstCard(DoorSession& session, GameSession& game);

}  // namespace ruf
