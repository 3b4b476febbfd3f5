#include "game/end_session.h"

#include "door/exit.h"
#include "door/input.h"
#include "game/bulletins.h"
#include "game/game_session.h"
#include "game/hall_of_fame.h"
#include "game/records.h"
#include "game/scoring.h"
#include "game/text.h"
#include "game/top_ten.h"
#include "platform/files.h"
#include "screen/display.h"

namespace ruf {

namespace {

// Each once: a call that ends while the normal end is under way saves only what is left.
void SaveRecordOnce(GameSession& game) {
    if (game.recordSaved) return;
    SaveCallerRecord(game);
    game.recordSaved = true;
}

void UpdateTopTenOnce(GameSession& game) {
    if (game.topTenSaved) return;
    UpdateTopTen(game, game.points);
    game.topTenSaved = true;
}

}  // namespace

void EndSession(GameSession& game) {
    game.gamesLeftText = NumberText(game.gamesLeft);
    SaveRecordOnce(game);
    ShowText("       UPDATING HIGH SCORES...", 11, 21, 20);
    UpdateTopTenOnce(game);
    WaitSeconds(5);
    PressEnter();
    ShowTextFile(kTopScoresScreen, 1, 1, kInputLoopWaits);
    ClearScreen(0);
    ShowHallOfFame();
    const GameSettings& settings = game.settings;
    if (UpperCase(Trim(settings.showClosingScreen)) == "Y" &&
        UpperCase(Trim(settings.closingScreenFile)) != "NONE") {
        SendFileBlocks(settings.closingScreenFile, 1, 1, kInputLoopWaits);
        ClearScreen(0);
    }
    ClearScreen(0);
    DoorExit("");
}

void SaveEarlyEnd(GameSession& game) {
    if (game.callerRecordNumber < 1) return;  // the call ended before the caller was placed
    // A game dealt counts as played, as it does on the quit command; once the record is
    // saved the games are settled.
    if (!game.recordSaved) ChargeBegunGame(game);
    SaveRecordOnce(game);
    UpdateTopTenOnce(game);
}

}  // namespace ruf
