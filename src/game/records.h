// The player file USER.RUF, the month stamp HOFCHK.RUF and the month's close.
#pragma once

#include <cstdint>
#include <string>

#include "game/record_formats.h"

namespace ruf {

// The caller's record for the whole session, and where it goes back in USER.RUF.
extern UserRecord playerRecord;
extern int32_t callerRecordNumber;  // 0 until FindCaller has placed the caller
// The month's winner as the monthly maintenance builds it.
extern HallOfFameRecord hallOfFameBuffer;

// Readies the hall-of-fame buffer with "*** No Winner ***" and 0 points.
void PrepareHallOfFameBuffer();
// Closes the old month into HOF.RUF when the month has changed since the last run; ends the
// session when the files are more than a year old.
void MonthlyMaintenance();
// Finds the caller in USER.RUF or adds them; ends the session when no games are left today.
void FindCaller();
// How the caller stands in USER.RUF today.
enum class CallerVisit {
    kNewCaller,    // appended with today's allowance and 0 points
    kNewDay,       // found; the date rewritten, the allowance starts again
    kSameDay,      // found with games left; the session takes up the stored games and points
    kNoGamesLeft,  // found with no games left today; nothing written
};
// The file work of FindCaller: places the caller's record in the buffer and on file.
CallerVisit PlaceCaller(const std::string& userName, const std::string& today);
// Puts today's games and points into the caller's record and writes it back.
void SaveCallerRecord();

// Is the stamp of stampMonth/stampYear more than a year before month/year? Two-digit years
// are compared across the century, so 12/99 is one month before 1/00.
bool FilesOutdated(int month, int year, int stampMonth, int stampYear);

// The player buffer, record number, top-ten list and hall-of-fame buffer back to their start
// values, and USER.RUF closed (the whole-session harness runs many sessions in one process).
void ResetRecordsState();

}  // namespace ruf
