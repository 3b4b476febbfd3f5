// The player file USER.RUF, the month stamp HOFCHK.RUF and the month's close.
#pragma once

#include <cstdint>
#include <string>

#include "game/record_formats.h"

namespace ruf {

struct DoorSession;
struct GameSession;

// The caller's record for the whole session, and where it goes back in USER.RUF.
// The month's winner as the monthly maintenance builds it.

// Readies the hall-of-fame buffer with "*** No Winner ***" and 0 points.
void PrepareHallOfFameBuffer(GameSession& game);
// Closes the old month into HOF.RUF when the month has changed since the last run; ends the
// session when the files are more than a year old. A stamp later than today closes and
// deletes nothing, and says so on standard error.
void MonthlyMaintenance(DoorSession& session, GameSession& game);
// Finds the caller in USER.RUF or adds them; ends the session when no games are left today.
void FindCaller(DoorSession& session, GameSession& game);
// How the caller stands in USER.RUF today.
enum class CallerVisit {
    kNewCaller,    // appended with today's allowance and 0 points
    kNewDay,       // found; the date rewritten, the allowance starts again
    kSameDay,      // found with games left; the session takes up the stored games and points
    kNoGamesLeft,  // found with no games left today; nothing written
};
// The file work of FindCaller: places the caller's record in the buffer and on file.
CallerVisit PlaceCaller(DoorSession& session, GameSession& game, const std::string& userName,
                        const std::string& today);
// Puts today's games and points into the caller's record and writes it back.
void SaveCallerRecord(DoorSession& session, GameSession& game);

// Months from the stamp stampMonth/stampYear to month/year, negative for a stamp later than
// month/year. Two-digit years are compared across the century: a stamp up to fifty years
// back is behind (12/99 is one month before 1/00), one less than fifty years on is ahead.
int MonthsSinceStamp(int month, int year, int stampMonth, int stampYear);
// Is the stamp more than a year behind month/year?
bool FilesOutdated(int month, int year, int stampMonth, int stampYear);

}  // namespace ruf
