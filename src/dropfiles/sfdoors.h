// SFDOORS.DAT, 33 lines, the logon time in seconds.
#pragma once

namespace ruf {

struct DoorSession;

void ReadSfdoorsDat(DoorSession& session);
void WriteSfdoorsDat(DoorSession& session);

}  // namespace ruf
