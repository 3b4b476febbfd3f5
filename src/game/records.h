// The player file USER.RUF, the month stamp HOFCHK.RUF and the month's close.
#pragma once

namespace ruf {

// Readies the hall-of-fame buffer with "*** No Winner ***" and 0 points.
void PrepareHallOfFameBuffer();
void MonthlyMaintenance();
void FindCaller();
// Puts today's games and points into the caller's record and writes it back.
void SaveCallerRecord();

}  // namespace ruf
