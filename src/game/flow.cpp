/*
 * Takes a session from door start-up to the game loop in one fixed sequence. The configuration
 * file is read one field after another, so the order of the reads is the file's format. Settings,
 * date and starting points are all in the game session before the monthly maintenance and the
 * caller's lookup, and PlayGames does not return.
 */
#include "game/flow.h"

#include <cmath>

#include "door/door.h"
#include "door/exit.h"
#include "door/input.h"
#include "door/startup.h"
#include "game/end_session.h"
#include "game/game_loop.h"
#include "game/game_session.h"
#include "game/records.h"
#include "game/text.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "screen/display.h"
#include "session/session.h"

namespace ruf {

namespace {

std::string NextGameField(ConfigFile& configFile) {
    return configFile.ReadField();
}

// The game's five settings after the reserved field; a local session without a
// configuration file plays with the built-in values.
void ReadGameSettings(GameSession& game, ConfigFile& configFile) {
    GameSettings& settings = game.settings;
    if (configFile.IsOpen()) {
        settings.showHallOfFameOnTopScores = NextGameField(configFile);
        settings.showComputerHand = NextGameField(configFile);
        // A 16-bit field: a fraction is rounded as every number the door reads, then checked.
        double games = std::nearbyint(LeadingNumber(NextGameField(configFile)));
        // The range is checked before the cast, so a huge number cannot overflow the 16-bit field.
        // 50.4 has been rounded to 50 and stands, while 0.4, rounded to 0, and 51 both give 2.
        settings.gamesPerDay = (games < 1 || games > 50) ? 2 : static_cast<int16_t>(games);
        settings.showClosingScreen = NextGameField(configFile);
        settings.closingScreenFile = NextGameField(configFile);
    } else {
        settings = GameSettings{};
        // EndSession skips the closing screen when the file name is NONE.
        settings.closingScreenFile = "NONE";
    }
    game.gamesLeft = settings.gamesPerDay;
    game.gamesLeftText = NumberText(game.gamesLeft);
}

// Keeps the year as two digits, so 2031 becomes 31.
void TakeDate(GameSession& game) {
    LocalTime today = System().Now();
    game.currentMonth = today.month;
    game.currentYear = today.year % 100;
}

}  // namespace

void GameMain(Door& door, GameSession& game) {
    DoorSession& session = door.session;
    ConfigFile& configFile = door.configFile;
    session.doorName = kDoorName;
    session.doorVersion = kDoorVersion;
    session.bulletinBaseName = "RUF";
    // Installed before DoorStart, so a call that ends during start-up already has its save;
    // SaveEarlyEnd does nothing until the caller has a record number. The lambda holds references,
    // so session and game must outlive its use.
    session.saveOnEarlyEnd = [&session, &game] { SaveEarlyEnd(session, game); };
    DoorStart(session, configFile);
    if (IsLocalCommandLine(session)) OpenLocalConfigFile(session, configFile);
    ProbeTerminal(session);
    game.pauseSeconds = 2;
    game.gameUncounted = false;  // until NewGame deals, no game can be charged
    game.hotkeyMode = 1;
    if (session.display.ansiDetected) {
        session.display.colorGraphics = true;
    } else {
        PrintAt(session, "Sorry, this game requires ANSI capability...",
                {.fg = 14, .row = 12, .col = 25, .centre = true});
        PauseSeconds(session, game);
        DoorExit(session, "Y");
    }
    // Read only to step past it; otherwise each setting would take the value of the field before
    // its own.
    if (configFile.IsOpen()) NextGameField(configFile);  // reserved
    game.points = 0;
    game.pointsText = " 0";
    game.computerStarts = 0;
    ShowTextFile(session, "INTRO.RUF", 0, 1, kInputLoopWaits);
    ShowText(session, "}Running} on}:} ", 14, 18, 25, false, false, true);
    ShowText(session, session.bbsName, 10, 18, 37);
    ReadGameSettings(game, configFile);
    PressEnter(session);
    TakeDate(game);
    PrepareHallOfFameBuffer(game);
    MonthlyMaintenance(session, game);
    FindCaller(session, game);
    PlayGames(session, game);
}

}  // namespace ruf
