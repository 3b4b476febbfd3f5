#include "game/records.h"

#include <memory>

#include "door/exit.h"
#include "door/session.h"
#include "game/bltsubs.h"
#include "game/game_session.h"
#include "game/text.h"
#include "platform/files.h"
#include "screen/display.h"

namespace ruf {

UserRecord playerRecord;
int32_t callerRecordNumber = 0;

namespace {

// USER.RUF stays open from FindCaller until the record is saved.
std::unique_ptr<RecordFile> playerFile;

RecordFile& OpenPlayerFile() {
    if (!playerFile) playerFile = std::make_unique<RecordFile>(kPlayerFile, UserRecord::kLength);
    return *playerFile;
}

}  // namespace

CallerVisit PlaceCaller(const std::string& userName, const std::string& today) {
    // Names are kept in their first 30 characters, so they are compared on those: a caller
    // with a longer name finds their own record again.
    UserRecord caller;
    caller.name = FixedText(UpperCase(userName), 30);
    caller.lastPlayed = today;
    caller.gamesLeft = game.gamesLeft;

    RecordFile& file = OpenPlayerFile();
    int64_t count = file.RecordCount();
    for (int64_t number = 1; number <= count; ++number) {
        UserRecord stored = DecodeUserRecord(file.Read(number));
        if (FixedText(stored.name, 30) != caller.name) continue;
        if (stored.lastPlayed == today) {
            if (stored.gamesLeft <= 0) return CallerVisit::kNoGamesLeft;
            playerRecord = stored;
            callerRecordNumber = static_cast<int32_t>(number);
            game.gamesLeft = stored.gamesLeft;
            game.gamesLeftText = NumberText(stored.gamesLeft);
            game.points = stored.points;
            game.pointsText = NumberText(stored.points);
            return CallerVisit::kSameDay;
        }
        // A new day: the allowance starts again; the stored counts stay on file until the
        // session is saved.
        stored.lastPlayed = today;
        playerRecord = stored;
        callerRecordNumber = static_cast<int32_t>(number);
        file.Write(number, EncodeUserRecord(playerRecord));
        return CallerVisit::kNewDay;
    }

    caller.points = 0;
    caller.bestPoints = 0;
    playerRecord = caller;
    callerRecordNumber = static_cast<int32_t>(count + 1);
    file.Write(callerRecordNumber, EncodeUserRecord(playerRecord));
    return CallerVisit::kNewCaller;
}

void FindCaller() {
    switch (PlaceCaller(session.userName, DateText(System().Now()))) {
        case CallerVisit::kNoGamesLeft:
            ClearScreen(0);
            ShowText("YOU CAN PLAY AGAIN TOMORROW..", 14, 12, 0, false, true);
            PauseSeconds();
            DoorExit("Y");
        case CallerVisit::kSameDay:
            ClearScreen(0);
            ShowText("WELCOME BACK!! ", 14, 12, 0, false, true);
            game.pauseSeconds = 1;
            PauseSeconds();
            return;
        case CallerVisit::kNewDay:
        case CallerVisit::kNewCaller:
            return;
    }
}

void SaveCallerRecord() {
    if (callerRecordNumber < 1) return;  // the caller was never placed
    playerRecord.gamesLeft = game.gamesLeft;
    playerRecord.points = game.points;
    if (game.points > playerRecord.bestPoints) playerRecord.bestPoints = game.points;
    OpenPlayerFile().Write(callerRecordNumber, EncodeUserRecord(playerRecord));
    playerFile.reset();
}

void ResetRecordsState() {
    playerFile.reset();
    playerRecord = UserRecord{};
    callerRecordNumber = 0;
    hallOfFameBuffer = HallOfFameRecord{};
    topTen = TopTen{};
}

}  // namespace ruf
