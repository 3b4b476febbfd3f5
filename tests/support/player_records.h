// The records in a data file's bytes, for checking what the door left behind.
#pragma once

#include <string>
#include <vector>

#include "game/record_formats.h"

namespace ruf::test {

// The whole records in file order; a torn tail is left out.
std::vector<UserRecord> PlayerRecords(const std::string& bytes);
std::vector<HallOfFameRecord> HallOfFameRecords(const std::string& bytes);

}  // namespace ruf::test
