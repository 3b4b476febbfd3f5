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

// The day number of a yymmdd date, days since 1899-12-31: (years since 1900 x 36525) / 100,
// plus the days before the month in a year without 29 February, plus the day, less one in
// January and February of a leap year.
uint16_t PcbDateNumber(const std::string& yymmdd);

}  // namespace ruf
