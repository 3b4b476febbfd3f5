// Placeholder until the bulletins land.
#include "game/bltsubs.h"

namespace ruf {

void UpdateTopTen(int32_t) {}
void ShowTopScores() {}
void ShowInstructions() {}
void ShowHallOfFame() {}

}  // namespace ruf
