// USERINFO.DAT, 19 lines, read after the DOOR.SYS beside it.
#pragma once

namespace ruf {

struct DoorSession;

void ReadUserinfoDat(DoorSession& session);
void WriteUserinfoDat(DoorSession& session);

}  // namespace ruf
