/*
 * Runs the session as a chain of steps: a handler returns the next Step and PlayGames feeds it
 * back to RunStep, so turns do not pile up on the call stack. A new game is dealt, drawn and given
 * its first discard before play starts, and AfterGame either clears the table for another or ends
 * the session.
 */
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

void PlayGames(DoorSession& session, GameSession& game) {
    Step step = Step::kNewGame;
    // The loop has no exit of its own; a normal end leaves through EndSession, which does not
    // return.
    for (;;) step = RunStep(session, game, step);
}

Step RunStep(DoorSession& session, GameSession& game, Step step) {
    switch (step) {
        case Step::kNewGame:
            return NewGame(session, game);
        case Step::kCommandLoop:
            return CommandLoop(session, game);
        case Step::kComputerTurn:
            return ComputerTurn(session, game);
        case Step::kComputerScan:
            return ComputerScan(session, game);
        case Step::kGameOver:
            return AfterGame(session, game);
        case Step::kEndSession:
            // Needs no break, because EndSession never comes back to fall into the next case.
            EndSession(session, game);
        case Step::kContinue:
            break;
    }
    // An operation that returned to its caller hands the move to nobody: the caller's prompt.
    return Step::kCommandLoop;
}

Step NewGame(DoorSession& session, GameSession& game) {
    game.turn = TurnFlags{};
    // From here an early end of the call charges this game, through SaveEarlyEnd.
    game.gameUncounted = true;
    BuildCardTable(game);
    DealHands(game);
    game.table.computerCardCount = 7;
    game.board.computerCountText = " 7";
    game.board.faceLineColour1 = game.board.faceLineColour3 = 15;
    // TurnFirstCard raises the count before storing, so 0 puts the first discard in entry 1.
    game.table.discardCount = 0;
    game.board.redrawAll = false;
    game.board.wildColourShown = false;
    return DrawGameScreen(session, game);
}

Step DrawGameScreen(DoorSession& session, GameSession& game) {
    DrawBoard(session, game);
    game.board.showFrom = 1;
    game.board.showTo = game.table.playerCardCount;
    if (Step next = ShowHand(session, game); next != Step::kContinue) return next;
    CheckDrawPile(session, game);
    // A redraw in mid-game must not turn another card, so it only shows the pile again.
    if (!game.turn.firstCardDone) return TurnFirstCard(session, game);
    return ShowDiscardPile(session, game);
}

Step AfterGame(DoorSession& session, GameSession& game) {
    if (game.gamesLeft == 0) {
        ShowText(session, "SORRY, NO GAMES LEFT...", 13, 17, 27, true);
        EndSession(session, game);
    }
    // DealHands relies on this to empty the old hands. The chosen colour lies outside the table
    // and carries over.
    game.table = GameTable{};
    return Step::kNewGame;
}

// Goes further than AfterGame by also clearing the chosen colour and the board; points, games left
// and the caller's record stay.
void ResetCardGame(GameSession& game) {
    game.table = GameTable{};
    game.chosenColour = 0;
    game.turn = TurnFlags{};
    game.board = BoardState{};
}

}  // namespace ruf
