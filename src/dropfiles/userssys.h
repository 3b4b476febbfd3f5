// USERS.SYS (kind 2), both record versions, and the PCBoard day numbers its records keep.
#pragma once

#include <cstdint>
#include <string>

namespace ruf {

struct DoorSession;

void ReadUsersSys(DoorSession& session);
void WriteUsersSys(DoorSession& session);
// Record 1 of USERS.SYS of version 1500 and later, as long as its header says (258 or 285
// bytes: the longer one with the alias).
void ReadUsersSysV15(DoorSession& session);

// The day number of a yymmdd date, days since 1899-12-31: (years since 1900 x 36525) / 100,
// plus the days before the month in a year without 29 February, plus the day, less one in
// January and February of a leap year.
uint16_t PcbDateNumber(const std::string& yymmdd);

}  // namespace ruf
