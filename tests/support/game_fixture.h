// A remote call in the middle of a game: a built card table, helpers that put exact cards in
// the hands and on the discard pile, and the caller's keys typed ahead.
#pragma once

#include <string>
#include <vector>

#include "game/board.h"
#include "game/deck.h"
#include "game/game_loop.h"
#include "game/game_session.h"
#include "game/turn_flags.h"
#include "support/door_fixture.h"

namespace ruf::test {

class GameFixture : public DoorFixture {
  protected:
    void SetUp() override {
        DoorFixture::SetUp();
        // Cases of a table run one after another in one fixture.
        platform().line.sent.clear();
        platform().onIdle = nullptr;
        session.time.minutesAllowed = 999;
        UpdateTimeAccounting(session);
        game.gamesLeft = 5;
        game.gamesLeftText = " 5 ";
        ResetCardGame(game);
        SetCardPick(game, {});
        BuildCardTable(game);
        game.turn.firstCardDone = true;
    }

    // A card of that value and colour (1 for wild cards) still in the draw pile.
    int16_t FreeCard(int16_t value, int16_t colour) {
        for (int16_t n = 1; n <= kCardCount; ++n) {
            const Card& card = game.table.cardTable[n];
            if (card.place == cards::kDrawPile && card.value == value && card.colour == colour)
                return n;
        }
        ADD_FAILURE() << "no free card " << value << "/" << colour;
        return 1;
    }

    static int16_t ColourOf(int16_t value, int16_t colour) {
        return value >= cards::kWild ? cards::kUncoloured : colour;
    }

    // Puts the card into that slot of a hand and counts it.
    int16_t Give(bool player, int slot, int16_t value, int16_t colour) {
        const int16_t n = FreeCard(value, ColourOf(value, colour));
        game.table.cardTable[n].place = player ? cards::kPlayer : cards::kComputer;
        (player ? game.table.playerHand : game.table.computerHand)[slot] = {
            n, value, game.table.cardTable[n].colour};
        ++(player ? game.table.playerCardCount : game.table.computerCardCount);
        return n;
    }
    int16_t GivePlayer(int slot, int16_t value, int16_t colour) {
        return Give(true, slot, value, colour);
    }
    int16_t GiveComputer(int slot, int16_t value, int16_t colour) {
        return Give(false, slot, value, colour);
    }

    // Fills slots 1 to count with number cards from the draw pile; returns the points of
    // slots 1 to 30.
    int32_t FillHand(bool player, int count) {
        int32_t points = 0;
        int16_t n = 1;
        for (int slot = 1; slot <= count; ++slot) {
            while (game.table.cardTable[n].place != cards::kDrawPile ||
                   game.table.cardTable[n].value > 9)
                ++n;
            const Card& card = game.table.cardTable[n];
            Give(player, slot, card.value, card.colour);
            if (slot <= 30) points += card.value;
        }
        return points;
    }

    // Makes the card the top discard in that colour, which becomes the colour in force.
    int16_t SetTop(int16_t value, int16_t colour) {
        const int16_t n = FreeCard(value, ColourOf(value, colour));
        game.table.cardTable[n].place = cards::kDiscard;
        game.table.cardTable[n].colour = colour;
        game.table.discardPile[++game.table.discardCount] = n;
        game.table.topCard = n;
        game.table.playColour = game.table.topColour = colour;
        return n;
    }

    // The next picks of the draw pile are these cards, in order.
    void NextPicks(std::vector<int16_t> numbers) {
        picks_ = std::move(numbers);
        SetCardPick(game, [this] {
            if (picks_.empty()) {
                ADD_FAILURE() << "more picks than scripted";
                throw ProgramEnd{99};
            }
            int n = picks_.front();
            picks_.erase(picks_.begin());
            return n;
        });
    }

    // The caller's answers, one typed each time the door waits for a key; running out of
    // answers ends the program, so a test that asks too often fails plainly.
    void Answers(std::vector<std::string> answers) {
        answers_ = std::move(answers);
        platform().onIdle = [this] {
            if (answers_.empty()) {
                ADD_FAILURE() << "the door asked once more than scripted";
                throw ProgramEnd{98};
            }
            platform().line.Type(answers_.front());
            answers_.erase(answers_.begin());
        };
    }
    bool AllAnswered() const { return answers_.empty(); }

    // The caller's screen drawn from every byte sent so far.
    LocalScreen CallerScreen() const { return harness.CallerScreen(); }
    bool Sent(const std::string& text) const {
        return harness.platform.line.sent.find(text) != std::string::npos;
    }

  private:
    std::vector<int16_t> picks_;
    std::vector<std::string> answers_;
};

}  // namespace ruf::test
