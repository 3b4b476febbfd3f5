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

[[nodiscard]] Step FullRedraw(GameSession& game) {
    game.board.redrawAll = true;
    return DrawGameScreen(game);
}

}  // namespace

Step CommandLoop(GameSession& game) {
    if (Step next = ComputerWinCheck(game); next != Step::kContinue) return next;
    game.board.minutesText = NumberText(session.minutesLeft) + " ";
    FlushInput(0);
    if (game.computerStarts == 1) {
        game.computerStarts = 0;
        return Step::kComputerTurn;
    }
    ShowText("Mins. Left:", 2, 21, 3);
    ShowText(game.board.minutesText, 14, 21, 14);
    if (Step next = CallerWinCheck(game); next != Step::kContinue) return next;
    ShowText("Enter Command ", 2, 21, 20);
    const std::string command = ReadOneKey(game);
    ShowText(" ", 0, 21, 34);
    if (session.minutesLeft < 5) {
        PrintAt(std::string_view("Less than 5 minutes left, (Q)uit soon to save your score."),
                {.fg = 14, .bg = 0, .blink = true, .row = 22, .col = 20, .centre = true});
    }

    if (command == "=") {
        game.turn.voluntaryDraw = true;
        const Step next = PlayerDraws(game);
        return next == Step::kContinue ? Step::kCommandLoop : next;
    }
    if (command == "!") return FullRedraw(game);
    if (command == "*") game.hotkeyMode = game.hotkeyMode == 0 ? 1 : 0;
    ShowHotkeyState(game);
    if (command == "?") {
        ShowInstructions();
        return FullRedraw(game);
    }
    if (command == "Y") return SelectCard(game);
    if (command == "+") {
        ChargeBegunGame(game);
        return Step::kEndSession;
    }
    if (command == "$") {
        ShowTopScores(game);
        return FullRedraw(game);
    }
    return Step::kCommandLoop;
}

}  // namespace ruf
