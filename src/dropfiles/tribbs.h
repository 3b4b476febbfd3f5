// TRIBBS.SYS, 18 lines.
#pragma once

namespace ruf {

struct DoorSession;

void ReadTribbsSys(DoorSession& session);
void WriteTribbsSys(DoorSession& session);

}  // namespace ruf
