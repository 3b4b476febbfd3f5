#include "game/game_loop.h"

#include "game/board.h"
#include "game/commands.h"
#include "game/computer.h"
#include "game/deck.h"
#include "game/end_session.h"
#include "game/game_session.h"
#include "game/text.h"
#include "game/turn_flags.h"

namespace ruf {

void PlayGames() {
    Step step = Step::kNewGame;
    for (;;) step = RunStep(step);
}

Step RunStep(Step step) {
    switch (step) {
        case Step::kNewGame:
            return NewGame();
        case Step::kCommandLoop:
            return CommandLoop();
        case Step::kComputerTurn:
            return ComputerTurn();
        case Step::kComputerScan:
            return ComputerScan();
        case Step::kGameOver:
            return AfterGame();
        case Step::kEndSession:
            EndSession();
        case Step::kContinue:
            break;
    }
    // An operation that returned to its caller hands the move to nobody: the caller's prompt.
    return Step::kCommandLoop;
}

Step NewGame() {
    turn = TurnFlags{};
    game.gameUncounted = true;
    BuildCardTable();
    DealHands();
    table.computerCardCount = 7;
    board.computerCountText = " 7";
    board.faceLineColour1 = board.faceLineColour3 = 15;
    table.discardCount = 0;
    board.redrawAll = false;
    board.wildColourShown = false;
    return DrawGameScreen();
}

Step DrawGameScreen() {
    DrawBoard();
    board.showFrom = 1;
    board.showTo = table.playerCardCount;
    if (Step next = ShowHand(); next != Step::kContinue) return next;
    CheckDrawPile();
    if (!turn.firstCardDone) return TurnFirstCard();
    return ShowDiscardPile();
}

Step AfterGame() {
    if (game.gamesLeft == 0) {
        ShowText("SORRY, NO GAMES LEFT...", 13, 17, 27, true);
        EndSession();
    }
    table = GameTable{};
    return Step::kNewGame;
}

void ResetCardGame() {
    table = GameTable{};
    chosenColour = 0;
    turn = TurnFlags{};
    board = BoardState{};
}

}  // namespace ruf
