// The top ten, both score bulletins, the hall of fame and the help screens.
#pragma once

#include <cstdint>

namespace ruf {

void UpdateTopTen(int32_t points);
void ShowTopScores();
void ShowInstructions();
void ShowHallOfFame();

}  // namespace ruf
