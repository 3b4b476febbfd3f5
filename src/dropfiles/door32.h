// DOOR32.SYS, 11 lines: the caller's socket may be on line 2. Never written back.
#pragma once

namespace ruf {

void ReadDoor32Sys();

}  // namespace ruf
