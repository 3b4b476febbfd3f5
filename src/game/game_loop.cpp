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
    game.turn = TurnFlags{};
    game.gameUncounted = true;
    BuildCardTable();
    DealHands();
    game.table.computerCardCount = 7;
    game.board.computerCountText = " 7";
    game.board.faceLineColour1 = game.board.faceLineColour3 = 15;
    game.table.discardCount = 0;
    game.board.redrawAll = false;
    game.board.wildColourShown = false;
    return DrawGameScreen();
}

Step DrawGameScreen() {
    DrawBoard();
    game.board.showFrom = 1;
    game.board.showTo = game.table.playerCardCount;
    if (Step next = ShowHand(); next != Step::kContinue) return next;
    CheckDrawPile();
    if (!game.turn.firstCardDone) return TurnFirstCard();
    return ShowDiscardPile();
}

Step AfterGame() {
    if (game.gamesLeft == 0) {
        ShowText("SORRY, NO GAMES LEFT...", 13, 17, 27, true);
        EndSession();
    }
    game.table = GameTable{};
    return Step::kNewGame;
}

void ResetCardGame() {
    game.table = GameTable{};
    game.chosenColour = 0;
    game.turn = TurnFlags{};
    game.board = BoardState{};
}

}  // namespace ruf
