// Placeholder until the player records land.
#include "game/records.h"

namespace ruf {

void PrepareHallOfFameBuffer() {}
void MonthlyMaintenance() {}
void FindCaller() {}
void SaveCallerRecord() {}

}  // namespace ruf
