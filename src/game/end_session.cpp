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
void SaveRecordOnce(DoorSession& session, GameSession& game) {
    if (game.recordSaved) return;
    SaveCallerRecord(session, game);
    game.recordSaved = true;
}

void UpdateTopTenOnce(DoorSession& session, GameSession& game) {
    if (game.topTenSaved) return;
    UpdateTopTen(session, game, game.points);
    game.topTenSaved = true;
}

}  // namespace

void EndSession(DoorSession& session, GameSession& game) {
    game.gamesLeftText = NumberText(game.gamesLeft);
    SaveRecordOnce(session, game);
    ShowText(session, "       UPDATING HIGH SCORES...", 11, 21, 20);
    UpdateTopTenOnce(session, game);
    WaitSeconds(session, 5);
    PressEnter(session);
    ShowTextFile(session, kTopScoresScreen, 1, 1, kInputLoopWaits);
    ClearScreen(session, 0);
    ShowHallOfFame(session);
    const GameSettings& settings = game.settings;
    if (UpperCase(Trim(settings.showClosingScreen)) == "Y" &&
        UpperCase(Trim(settings.closingScreenFile)) != "NONE") {
        SendFileBlocks(session, settings.closingScreenFile, 1, 1, kInputLoopWaits);
        ClearScreen(session, 0);
    }
    ClearScreen(session, 0);
    DoorExit(session, "");
}

void SaveEarlyEnd(DoorSession& session, GameSession& game) {
    if (game.callerRecordNumber < 1) return;  // the call ended before the caller was placed
    // A game dealt counts as played, as it does on the quit command; once the record is
    // saved the games are settled.
    if (!game.recordSaved) ChargeBegunGame(game);
    SaveRecordOnce(session, game);
    UpdateTopTenOnce(session, game);
}

}  // namespace ruf
