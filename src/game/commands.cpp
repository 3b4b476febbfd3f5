/*
 * Runs one pass of the caller's prompt: win checks, minutes left, one key, then the command for
 * that key. The result is a Step that names what comes next, so the method does not loop itself;
 * kCommandLoop asks for another pass.
 */
#include "game/commands.h"

#include "door/input.h"
#include "game/board.h"
#include "game/game_loop.h"
#include "game/game_session.h"
#include "game/hall_of_fame.h"
#include "game/play.h"
#include "game/prompts.h"
#include "game/scoring.h"
#include "game/text.h"
#include "game/top_ten.h"
#include "game/turn_flags.h"
#include "platform/files.h"
#include "screen/display.h"
#include "session/session.h"

namespace ruf {

namespace {

// The flag must be set before each full redraw, since ShowHand clears it; without it only the last
// slot range would be drawn.
[[nodiscard]] Step FullRedraw(DoorSession& session, GameSession& game) {
    game.board.redrawAll = true;
    return DrawGameScreen(session, game);
}

}  // namespace

Step CommandLoop(DoorSession& session, GameSession& game) {
    if (Step next = ComputerWinCheck(session, game); next != Step::kContinue) return next;
    // The trailing space wipes the old second digit when 10 minutes become 9.
    game.board.minutesText = NumberText(session.time.minutesLeft) + " ";
    FlushInput(session, 0);
    if (game.computerStarts == 1) {
        // Cleared at once, so the computer gets this opening turn a single time.
        game.computerStarts = 0;
        return Step::kComputerTurn;
    }
    ShowText(session, "Mins. Left:", 2, 21, 3);
    ShowText(session, game.board.minutesText, 14, 21, 14);
    if (Step next = CallerWinCheck(session, game); next != Step::kContinue) return next;
    ShowText(session, "Enter Command ", 2, 21, 20);
    const std::string command = ReadOneKey(session, game);
    // The prompt's 14 characters from column 20 end at 33, so column 34 is where the key is
    // blanked.
    ShowText(session, " ", 0, 21, 34);
    if (session.time.minutesLeft < 5) {
        PrintAt(session,
                std::string_view("Less than 5 minutes left, (Q)uit soon to save your score."),
                {.fg = 14, .bg = 0, .blink = true, .row = 22, .col = 20, .centre = true});
    }

    if (command == "=") {
        game.turn.voluntaryDraw = true;
        const Step next = PlayerDraws(session, game);
        // A draw that ends normally leaves the move with the caller.
        return next == Step::kContinue ? Step::kCommandLoop : next;
    }
    if (command == "!") return FullRedraw(session, game);
    // No return here: the new state is shown by the next line, and no later test matches this key.
    if (command == "*") game.hotkeyMode = game.hotkeyMode == 0 ? 1 : 0;
    ShowHotkeyState(session, game);
    if (command == "?") {
        ShowInstructions(session);
        return FullRedraw(session, game);
    }
    if (command == "Y") return SelectCard(session, game);
    if (command == "+") {
        ChargeBegunGame(game);
        return Step::kEndSession;
    }
    if (command == "$") {
        ShowTopScores(session, game);
        return FullRedraw(session, game);
    }
    // Unknown keys end here too and simply bring up the prompt again.
    return Step::kCommandLoop;
}

}  // namespace ruf
