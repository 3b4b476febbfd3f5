// DOOR.SYS, 52 lines: the most common drop file.
#pragma once

namespace ruf {

void ReadDoorSys();
void WriteDoorSys();

}  // namespace ruf
