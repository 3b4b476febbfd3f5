// CALLINFO.BBS, 36 lines, with the speed codes both ways.
#pragma once

namespace ruf {

struct DoorSession;

void ReadCallinfoBbs(DoorSession& session);
void WriteCallinfoBbs(DoorSession& session);

}  // namespace ruf
