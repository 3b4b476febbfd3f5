#include "game/end_session.h"

#include "door/exit.h"
#include "door/input.h"
#include "game/bltsubs.h"
#include "game/game_session.h"
#include "game/records.h"
#include "game/text.h"
#include "platform/files.h"
#include "screen/display.h"

namespace ruf {

void EndSession() {
    game.gamesLeftText = NumberText(game.gamesLeft);
    SaveCallerRecord();
    ShowText("       UPDATING HIGH SCORES...", 11, 21, 20);
    UpdateTopTen(game.points);
    WaitSeconds(5);
    PressEnter();
    ShowTextFile(kTopScoresScreen, 1, 1);
    ClearScreen(0);
    ShowHallOfFame();
    const GameSettings& settings = game.settings;
    if (UpperCase(Trim(settings.showClosingScreen)) == "Y" &&
        UpperCase(Trim(settings.closingScreenFile)) != "NONE") {
        SendFileBlocks(settings.closingScreenFile, 1, 1);
        ClearScreen(0);
    }
    ClearScreen(0);
    DoorExit("");
}

}  // namespace ruf
