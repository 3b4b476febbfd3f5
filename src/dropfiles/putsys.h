// The drop-file writers: each writes session.dropFilePath back in its own format.
#pragma once

#include <cstdint>
#include <string>

namespace ruf {

void WritePcboardSys();
void WriteUsersSys();
void WriteDoorSys();
void WriteCallinfoBbs();
void WriteDorinfoDef();
void WriteSfdoorsDat();
void WriteUserinfoDat();
void WriteTribbsSys();

// Record 1 of USERS.SYS in the 285-byte layout of version 1500 and later.
void WriteUsersSysV15();
// The day number of a yymmdd date: (years since 1900 x 36525) / 100, plus the days before
// the month in a year without 29 February, plus the day.
uint16_t PcbDateNumber(const std::string& yymmdd);

}  // namespace ruf
