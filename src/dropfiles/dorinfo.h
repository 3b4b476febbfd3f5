// DORINFOx.DEF, 13 lines: the node from the file's name.
#pragma once

namespace ruf {

struct DoorSession;

void ReadDorinfoDef(DoorSession& session);
void WriteDorinfoDef(DoorSession& session);

}  // namespace ruf
