// DOOR32.SYS, 11 lines: the caller's socket may be on line 2. Never written back.
#pragma once

namespace ruf {

struct DoorSession;

void ReadDoor32Sys(DoorSession& session);

}  // namespace ruf
