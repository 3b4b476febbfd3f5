// What the sysop's shell and chat put aside of the input they interrupt, and bring back.
#pragma once

#include <cstdint>
#include <string>

#include "door/sysop.h"

namespace ruf {

struct DoorSession;
struct InterruptedInput {
    SavedScreen cells{};
    int16_t row = 1;
    int16_t col = 1;
    std::string text;
};

// Saves the screen, the output position and the input so far. With the local screen switched
// off (and so blank) the caller's screen is saved instead, so that it can be rebuilt.
InterruptedInput HoldInput(DoorSession& session, bool localScreenShown);
// Repaints both screens from the saved cells and puts the cursor and the input back.
void ResumeInput(DoorSession& session, const InterruptedInput& held);

}  // namespace ruf
