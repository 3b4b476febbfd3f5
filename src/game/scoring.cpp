/*
 * Ends a game and keeps its accounts. CheckCardLimit turns an overfull hand into a win for the
 * other side by setting that side's card count to 0, then hands over to the same win checks that
 * an emptied hand goes through. A win check scores the loser's hand, settles the game in
 * GameSession and only then shows the result, returning Step::kGameOver. The gameUncounted flag
 * ties settling to ChargeBegunGame, so one dealt game costs one game of the allowance.
 */
#include "game/scoring.h"

#include <limits>

#include "door/input.h"
#include "game/board.h"
#include "game/game_session.h"
#include "game/prompts.h"
#include "game/text.h"
#include "platform/files.h"
#include "platform/run_time_error.h"

namespace ruf {

namespace {

void AddPoints(GameSession& game, int32_t change) {
    // The sum is taken in 64 bits so that the range test sees the true value: 2147483600 + 100
    // gives 2147483700, above the 32-bit limit of 2147483647, and throws with the points
    // unchanged.
    const int64_t sum = static_cast<int64_t>(game.points) + change;
    if (sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min()) {
        throw RunTimeError{errors::kOverflow, 0};
    }
    game.points = static_cast<int32_t>(sum);
    game.pointsText = NumberText(game.points) + " ";
}

// The game is charged and its points counted before any of it is shown: a call that ends
// during the messages is saved with the game's result.
void SettleGame(GameSession& game, int32_t change) {
    // The charge comes before AddPoints, which can throw: the game then stays charged and only its
    // points are missing.
    --game.gamesLeft;
    game.gameUncounted = false;
    game.gamesLeftText = NumberText(game.gamesLeft) + " ";
    AddPoints(game, change);
}

void ShowGamesLeft(DoorSession& session, GameSession& game) {
    ShowText(session, game.gamesLeftText, 14, 2, 75);
}

void ShowComputerHand(DoorSession& session, GameSession& game) {
    ShowText(session, "Here's what the computer had..", 14, 21, 20);
    for (int slot = 1; slot <= kShownSlots; ++slot) {
        const HandSlot& held = game.table.computerHand[slot];
        // An empty slot is skipped and does not end the loop, since held cards may follow it.
        if (held.colour == cards::kEmpty) continue;
        // The game is over, so no action card of the caller's is pending to hand anything over.
        static_cast<void>(DrawHandSlot(session, game, slot, held.value, held.colour));
    }
    PressEnter(session);
    ClearMessageLine(session);
}

}  // namespace

void ChargeBegunGame(GameSession& game) {
    // After SettleGame the flag is already false, so quitting behind a finished game charges
    // nothing more.
    if (!game.gameUncounted) return;
    --game.gamesLeft;
    game.gameUncounted = false;
}

int32_t CardPoints(int16_t value) {
    // A hand of a 7 and one card of value cards::kSkip scores 7 + 20 = 27; each value above kSkip
    // adds 50.
    if (value <= 9) return value;
    if (value <= cards::kSkip) return 20;
    return 50;
}

int32_t HandScore(const Hand& hand) {
    int32_t score = 0;
    for (int slot = 1; slot <= kShownSlots; ++slot) {
        if (hand[slot].colour != cards::kEmpty) score += CardPoints(hand[slot].value);
    }
    return score;
}

Step CheckCardLimit(DoorSession& session, GameSession& game) {
    // Exactly 30 cards are still allowed; the 31st ends the game.
    if (game.table.playerCardCount > 30) {
        HoldMessage(session, game, "You have more than 30 cards.. You lose!", 12, 3);
        // Without this the check below would see cards left and return kContinue.
        game.table.computerCardCount = 0;
        return ComputerWinCheck(session, game);
    }
    if (game.table.computerCardCount > 30) {
        HoldMessage(session, game, "Computer has more than 30 cards.. It loses!", 14, 3);
        game.table.playerCardCount = 0;
        return CallerWinCheck(session, game);
    }
    return Step::kContinue;
}

Step CallerWinCheck(DoorSession& session, GameSession& game) {
    if (game.table.playerCardCount != 0) return Step::kContinue;
    const int32_t score = HandScore(game.table.computerHand);
    SettleGame(game, score);
    ShowGamesLeft(session, game);
    if (UpperCase(game.settings.showComputerHand) == "Y") ShowComputerHand(session, game);
    HoldMessage(session, game, "You Win" + NumberText(score) + " Points!", 15, 2);
    // The winner of this game starts the next one; ComputerWinCheck sets 1 for the same reason.
    game.computerStarts = 0;
    ShowText(session, game.pointsText, 14, 4, 67);
    return Step::kGameOver;
}

Step ComputerWinCheck(DoorSession& session, GameSession& game) {
    if (game.table.computerCardCount != 0) return Step::kContinue;
    const int32_t score = HandScore(game.table.playerHand);
    SettleGame(game, -score);
    HoldMessage(session, game, "Computer Wins!  ", 14, 2);
    ShowGamesLeft(session, game);
    HoldMessage(session, game, "You Lose" + NumberText(score) + " Points!", 12, 2);
    game.computerStarts = 1;
    ShowText(session, game.pointsText, 14, 4, 67);
    return Step::kGameOver;
}

}  // namespace ruf
