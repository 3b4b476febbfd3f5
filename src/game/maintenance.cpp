// The month stamp HOFCHK.RUF and the close of a month into the hall of fame.
#include <optional>
#include <vector>

#include "door/exit.h"
#include "game/bulletins.h"
#include "game/data_lock.h"
#include "game/game_session.h"
#include "game/records.h"
#include "game/text.h"
#include "game/top_ten.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "screen/display.h"

namespace ruf {

namespace {

// Location number for the error log.
constexpr int kAtMonthCheck = 230;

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

// The month's players and its default bulletins go; the top-ten data file is started
// afresh by StartNewTopTen, which keeps the bulletin path the sysop gave it.
void DeleteMonthFiles(DoorSession& session) {
    DeleteFile(kPlayerFile);
    DeleteFile(DefaultBulletinPath(session));
    DeleteFile(AnsiBulletinName(DefaultBulletinPath(session)));
}

std::string TwoDigitYear(int year) {
    return std::string(1, static_cast<char>('0' + year / 10)) + static_cast<char>('0' + year % 10);
}

bool operator==(MonthStamp a, MonthStamp b) {
    return a.month == b.month && a.year == b.year;
}

// The months a close appends, from the month being closed up to the current one. A close
// that a crash cut short has left some of them in HOF.RUF already, with the stamp still on
// the old month: those are not appended a second time.
std::vector<MonthStamp> MonthsToAppend(MonthStamp last, MonthStamp now,
                                       const RecordFile& hallOfFame) {
    std::vector<MonthStamp> months;
    for (MonthStamp month = last; months.size() < 13 && !(month == now); month = NextMonth(month))
        months.push_back(month);
    int64_t count = hallOfFame.RecordCount();
    if (count == 0) return months;
    std::string lastLabel = DecodeHallOfFameRecord(hallOfFame.Read(count)).monthLabel;
    for (size_t i = 0; i < months.size(); ++i)
        if (MonthLabel(months[i].month, months[i].year) == lastLabel)
            return {months.begin() + static_cast<std::ptrdiff_t>(i) + 1, months.end()};
    return months;
}

// The month's winner, then an empty entry for every month nobody played, up to the
// current month; then the month's players and scores go.
void CloseMonth(DoorSession& session, GameSession& game, MonthStamp last, MonthStamp now) {
    {
        RecordFile hallOfFame(kHallOfFameFile, HallOfFameRecord::kLength);
        RecordFile players(kPlayerFile, UserRecord::kLength);
        int64_t count = players.RecordCount();
        for (int64_t number = 1; number <= count; ++number) {
            UserRecord player = DecodeUserRecord(players.Read(number));
            // Strictly greater: the first caller in file order wins a tie.
            if (player.bestPoints > game.hallOfFameBuffer.winnerPoints) {
                game.hallOfFameBuffer.winnerPoints = player.bestPoints;
                game.hallOfFameBuffer.winnerName = TrimRight(player.name);
            }
        }
        for (MonthStamp month : MonthsToAppend(last, now, hallOfFame)) {
            HallOfFameRecord entry{MonthLabel(month.month, month.year), kNoWinner, 0};
            if (month == last) entry = game.hallOfFameBuffer;
            // Each record goes on in one write at the end of the whole records.
            hallOfFame.Write(hallOfFame.RecordCount() + 1, EncodeHallOfFameRecord(entry));
        }
    }
    DeleteMonthFiles(session);
}

enum class MonthCheck { kFirstRun, kSameMonth, kClosed, kOutdated, kStampAhead };

// The stamp is read, and the month closed, under the lock: a node that waited while another
// closed the month finds the new stamp and closes nothing.
MonthCheck CheckMonth(DoorSession& session, GameSession& game, MonthStamp now) {
    FileLock lock = LockDataFiles(session, kAtMonthCheck);
    std::optional<MonthStamp> last = ReadMonthStamp();
    if (!last) {
        WriteMonthStamp(now.month, now.year);
        return MonthCheck::kFirstRun;
    }
    int monthsOn = MonthsSinceStamp(now.month, now.year, last->month, last->year);
    if (monthsOn < 0) {
        // The clock went back or a sysop tried a date: the files are newer than today, so
        // nothing of them is old enough to close or delete.
        System().Notice(std::string(kMonthStampFile) + " holds " + std::to_string(last->month) +
                        "/" + TwoDigitYear(last->year) + ", later than today's " +
                        std::to_string(now.month) + "/" + TwoDigitYear(now.year) +
                        ": the clock is behind the data files; no month closed, nothing "
                        "deleted, the stamp kept");
        return MonthCheck::kStampAhead;
    }
    if (FilesOutdated(now.month, now.year, last->month, last->year)) {
        DeleteMonthFiles(session);
        DeleteFile(kHallOfFameFile);
        DeleteFile(kMonthStampFile);
        StartNewTopTen(session, game);
        return MonthCheck::kOutdated;
    }
    game.hallOfFameBuffer.monthLabel = MonthLabel(last->month, last->year);
    if (monthsOn == 0) {
        WriteMonthStamp(now.month, now.year);
        return MonthCheck::kSameMonth;
    }
    CloseMonth(session, game, *last, now);
    StartNewTopTen(session, game);
    WriteMonthStamp(now.month, now.year);
    return MonthCheck::kClosed;
}

}  // namespace

int MonthsSinceStamp(int month, int year, int stampMonth, int stampYear) {
    // Two-digit years go round a circle of a hundred years. The stamp counts as behind the
    // clock when it is up to fifty years back, so 12/99 is one month before 1/00, and as
    // ahead of it when it is less than fifty years on.
    constexpr int kCentury = 100 * 12;
    int monthsOn =
        (((year - stampYear) * 12 + month - stampMonth) % kCentury + kCentury) % kCentury;
    return monthsOn > kCentury / 2 ? monthsOn - kCentury : monthsOn;
}

bool FilesOutdated(int month, int year, int stampMonth, int stampYear) {
    return MonthsSinceStamp(month, year, stampMonth, stampYear) > 12;
}

void PrepareHallOfFameBuffer(GameSession& game) {
    game.hallOfFameBuffer.winnerName = kNoWinner;
    game.hallOfFameBuffer.winnerPoints = 0;
}

void MonthlyMaintenance(DoorSession& session, GameSession& game) {
    // What the caller is told comes after the files are done, so no node waits on another
    // caller's line.
    switch (CheckMonth(session, game, {game.currentMonth, game.currentYear})) {
        case MonthCheck::kFirstRun:
        case MonthCheck::kSameMonth:
        case MonthCheck::kStampAhead:
            return;
        case MonthCheck::kOutdated:
            ClearScreen(session, 0);
            ShowText(session, "My files are severely outdated..", 10, 12, 0, false, true);
            ShowText(session, "Deleting old files.. please run me again.", 10, 13, 0, false, true);
            DoorExit(session, "Y");
        case MonthCheck::kClosed:
            ClearScreen(session, 0);
            ShowText(session, "Performing Hall Of Fame Maintenance..", 10, 12, 0, false, true);
            return;
    }
}

}  // namespace ruf
