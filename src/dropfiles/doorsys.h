// DOOR.SYS, 52 lines: the most common drop file.
#pragma once

namespace ruf {

struct DoorSession;

void ReadDoorSys(DoorSession& session);
void WriteDoorSys(DoorSession& session);

}  // namespace ruf
