// The one error screen of the local display: every failure the sysop must see starts with it.
#pragma once

#include "terminal/local_screen.h"

namespace ruf {

// Clears the local screen's text rows, draws a big blinking "ERROR!" and leaves the cursor at
// row 20, column 20 for the message under it.
void ShowErrorBanner(LocalScreen& screen);

}  // namespace ruf
