// The screens of the score lists and the help: the hall of fame, the top scores and the
// instructions.
#include "game/hall_of_fame.h"

#include "door/input.h"
#include "game/bulletins.h"
#include "game/game_session.h"
#include "game/record_formats.h"
#include "game/text.h"
#include "game/top_ten.h"
#include "platform/files.h"
#include "screen/display.h"
#include "session/session.h"

namespace ruf {

// Lists the records in file order, one line each. An empty file shows just the headings and the
// prompt.
void ShowHallOfFame(DoorSession& session) {
    RecordFile file(kHallOfFameFile, HallOfFameRecord::kLength);
    ShowText(session, session.bbsName, 9, 1, 0, false, true);
    ShowText(session, "RUF HALL OF FAME", 14, 2, 0, false, true);
    ShowText(session, std::string(52, '\xCD'), 10, 3, 0, false, true);

    int row = 3;
    int64_t count = file.RecordCount();
    for (int64_t number = 1; number <= count; ++number) {
        // The first page has headings, so its records fill rows 4 to 22, 19 in all. The 20th would
        // land on row 23, so it waits for Enter and opens a cleared page at row 2; such pages hold
        // 21.
        if (++row > 22) {
            PressEnter(session);
            ClearScreen(session, 0);
            row = 2;
        }
        HallOfFameRecord month = DecodeHallOfFameRecord(file.Read(number));
        PrintAt(session,
                month.monthLabel + "  " + month.winnerName + NumberText(month.winnerPoints),
                {.fg = 11, .bg = 0, .row = row, .col = 15});
    }
    PressEnter(session);
}

void ShowTopScores(DoorSession& session, GameSession& game) {
    ShowTextFile(session, kTopScoresScreen, 1, 1, kInputLoopWaits);
    if (UpperCase(Trim(game.settings.showHallOfFameOnTopScores)) == "Y") {
        // ShowHallOfFame does not clear the screen before its first page, so the top scores must
        // be wiped here.
        ClearScreen(session, 0);
        ShowHallOfFame(session);
    }
}

void ShowInstructions(DoorSession& session) {
    SendFileBlocks(session, "INSTR1.RUF", 1, 0, kInputLoopWaits);
    SendFileBlocks(session, "INSTR2.RUF", 1, 0, kInputLoopWaits);
}

}  // namespace ruf
