#include "game/records.h"

#include "door/exit.h"
#include "game/data_lock.h"
#include "game/game_session.h"
#include "game/text.h"
#include "game/top_ten.h"
#include "platform/files.h"
#include "screen/display.h"
#include "session/session.h"

namespace ruf {

namespace {

// Location numbers for the error log.
constexpr int kAtPlaceCaller = 210;
constexpr int kAtSaveCaller = 220;

// The first record that holds this 30-character name, or 0.
int64_t RecordOf(const RecordFile& file, const std::string& name) {
    int64_t count = file.RecordCount();
    for (int64_t number = 1; number <= count; ++number)
        if (FixedText(DecodeUserRecord(file.Read(number)).name, 30) == name) return number;
    return 0;
}

}  // namespace

CallerVisit PlaceCaller(DoorSession& session, GameSession& game, const std::string& userName,
                        const std::string& today) {
    // Names are kept in their first 30 characters, so they are compared on those: a caller
    // with a longer name finds their own record again.
    UserRecord caller;
    caller.name = FixedText(UpperCase(userName), 30);
    caller.lastPlayed = today;
    caller.gamesLeft = game.gamesLeft;

    // USER.RUF is opened for each step rather than held for the session: another node may
    // close the month and start a new file meanwhile.
    FileLock lock = LockDataFiles(session, kAtPlaceCaller);
    RecordFile file(kPlayerFile, UserRecord::kLength);
    if (int64_t number = RecordOf(file, caller.name); number > 0) {
        UserRecord stored = DecodeUserRecord(file.Read(number));
        if (stored.lastPlayed == today) {
            if (stored.gamesLeft <= 0) return CallerVisit::kNoGamesLeft;
            game.playerRecord = stored;
            game.callerRecordNumber = static_cast<int32_t>(number);
            game.gamesLeft = stored.gamesLeft;
            game.gamesLeftText = NumberText(stored.gamesLeft);
            game.points = stored.points;
            game.pointsText = NumberText(stored.points);
            return CallerVisit::kSameDay;
        }
        // A new day: the allowance starts again from nothing. The record on file says so at
        // once, so a call that ends without saving neither locks the caller out for the day
        // nor counts yesterday's points as today's.
        stored.lastPlayed = today;
        stored.gamesLeft = game.gamesLeft;
        stored.points = 0;
        game.playerRecord = stored;
        game.callerRecordNumber = static_cast<int32_t>(number);
        file.Write(number, EncodeUserRecord(game.playerRecord));
        return CallerVisit::kNewDay;
    }

    caller.points = 0;
    caller.bestPoints = 0;
    game.playerRecord = caller;
    game.callerRecordNumber = static_cast<int32_t>(file.RecordCount() + 1);
    file.Write(game.callerRecordNumber, EncodeUserRecord(game.playerRecord));
    return CallerVisit::kNewCaller;
}

void FindCaller(DoorSession& session, GameSession& game) {
    switch (PlaceCaller(session, game, session.caller.userName, DateText(System().Now()))) {
        case CallerVisit::kNoGamesLeft:
            ClearScreen(session, 0);
            ShowText(session, "YOU CAN PLAY AGAIN TOMORROW..", 14, 12, 0, false, true);
            PauseSeconds(session, game);
            DoorExit(session, "Y");
        case CallerVisit::kSameDay:
            ClearScreen(session, 0);
            ShowText(session, "WELCOME BACK!! ", 14, 12, 0, false, true);
            game.pauseSeconds = 1;
            PauseSeconds(session, game);
            return;
        case CallerVisit::kNewDay:
        case CallerVisit::kNewCaller:
            return;
    }
}

void SaveCallerRecord(DoorSession& session, GameSession& game) {
    if (game.callerRecordNumber < 1) return;  // the caller was never placed
    FileLock lock = LockDataFiles(session, kAtSaveCaller);
    RecordFile file(kPlayerFile, UserRecord::kLength);
    // The record is read again where it goes: the caller may have played on another node
    // meanwhile, or another node may have closed the month and started USER.RUF afresh, so
    // the caller's place is looked up by name and the record appended when it has gone.
    std::string name = FixedText(game.playerRecord.name, 30);
    int64_t number = game.callerRecordNumber;
    if (number > file.RecordCount() ||
        FixedText(DecodeUserRecord(file.Read(number)).name, 30) != name)
        number = RecordOf(file, name);
    if (number > 0) {
        game.playerRecord.bestPoints = DecodeUserRecord(file.Read(number)).bestPoints;
    } else {
        number = file.RecordCount() + 1;
        game.playerRecord.bestPoints = 0;  // last month's best closed with the month
    }
    game.playerRecord.gamesLeft = game.gamesLeft;
    game.playerRecord.points = game.points;
    if (game.points > game.playerRecord.bestPoints) game.playerRecord.bestPoints = game.points;
    game.callerRecordNumber = static_cast<int32_t>(number);
    file.Write(number, EncodeUserRecord(game.playerRecord));
}

}  // namespace ruf
