// The month stamp HOFCHK.RUF and the close of a month into the hall of fame.
#include <optional>

#include "door/exit.h"
#include "game/bltsubs.h"
#include "game/game_session.h"
#include "game/records.h"
#include "game/text.h"
#include "platform/files.h"
#include "screen/display.h"

namespace ruf {

HallOfFameRecord hallOfFameBuffer;

namespace {

struct MonthStamp {
    int month = 1;
    int year = 0;
};

// The month of the last run; nothing when the stamp is empty, missing or unreadable. An
// unreadable stamp is treated like a first run rather than as an old one, so a damaged
// stamp never deletes the month's players.
std::optional<MonthStamp> ReadMonthStamp() {
    RecordFile file(kMonthStampFile, kMonthStampRecordLength);
    std::optional<int> month = DecodeStampValue(file.Read(1), 1, 12);
    std::optional<int> year = DecodeStampValue(file.Read(2), 0, 99);
    if (!month || !year) return std::nullopt;
    return MonthStamp{*month, *year};
}

void WriteMonthStamp(int month, int year) {
    ReplaceFile(kMonthStampFile, EncodeStampValue(month) + EncodeStampValue(year));
}

MonthStamp NextMonth(MonthStamp stamp) {
    if (++stamp.month > 12) {
        stamp.month = 1;
        stamp.year = (stamp.year + 1) % 100;
    }
    return stamp;
}

void DeleteMonthFiles() {
    DeleteFile(kPlayerFile);
    DeleteFile(DefaultBulletinPath());
    DeleteFile(AnsiBulletinName(DefaultBulletinPath()));
    DeleteFile(TopTenDataFileName());
}

// The month's winner, then an empty entry for every month nobody played, up to the
// current month; then the month's players and scores go.
void CloseMonth(MonthStamp last, int month, int year) {
    hallOfFameBuffer.monthLabel = MonthLabel(last.month, last.year);
    {
        RecordFile hallOfFame(kHallOfFameFile, HallOfFameRecord::kLength);
        RecordFile players(kPlayerFile, UserRecord::kLength);
        int64_t count = players.RecordCount();
        for (int64_t number = 1; number <= count; ++number) {
            UserRecord player = DecodeUserRecord(players.Read(number));
            // Strictly greater: the first caller in file order wins a tie.
            if (player.bestPoints > hallOfFameBuffer.winnerPoints) {
                hallOfFameBuffer.winnerPoints = player.bestPoints;
                hallOfFameBuffer.winnerName = TrimRight(player.name);
            }
        }
        hallOfFame.Write(hallOfFame.RecordCount() + 1, EncodeHallOfFameRecord(hallOfFameBuffer));

        MonthStamp empty = NextMonth(last);
        for (int months = 0; months < 12 && (empty.month != month || empty.year != year);
             ++months, empty = NextMonth(empty)) {
            HallOfFameRecord nobody{MonthLabel(empty.month, empty.year), kNoWinner, 0};
            hallOfFame.Write(hallOfFame.RecordCount() + 1, EncodeHallOfFameRecord(nobody));
        }
    }
    DeleteMonthFiles();
}

}  // namespace

bool FilesOutdated(int month, int year, int stampMonth, int stampYear) {
    // Counted in months round the century, so a stamp later in this same year is as far
    // ahead of the clock as one from a later year, not a month to close.
    constexpr int kCentury = 100 * 12;
    int monthsOn =
        (((year - stampYear) * 12 + month - stampMonth) % kCentury + kCentury) % kCentury;
    return monthsOn > 12;
}

void PrepareHallOfFameBuffer() {
    hallOfFameBuffer.winnerName = kNoWinner;
    hallOfFameBuffer.winnerPoints = 0;
}

void MonthlyMaintenance() {
    int month = game.currentMonth;
    int year = game.currentYear;
    std::optional<MonthStamp> last = ReadMonthStamp();
    if (!last) {
        WriteMonthStamp(month, year);
        return;
    }
    if (FilesOutdated(month, year, last->month, last->year)) {
        ClearScreen(0);
        ShowText("My files are severely outdated..", 10, 12, 0, false, true);
        ShowText("Deleting old files.. please run me again.", 10, 13, 0, false, true);
        DeleteMonthFiles();
        DeleteFile(kHallOfFameFile);
        DeleteFile(kMonthStampFile);
        UpdateTopTen(0);
        DoorExit("Y");
    }
    if (last->month == month && last->year == year) {
        hallOfFameBuffer.monthLabel = MonthLabel(last->month, last->year);
        WriteMonthStamp(month, year);
        return;
    }
    ClearScreen(0);
    ShowText("Performing Hall Of Fame Maintenance..", 10, 12, 0, false, true);
    CloseMonth(*last, month, year);
    UpdateTopTen(0);
    WriteMonthStamp(month, year);
}

}  // namespace ruf
