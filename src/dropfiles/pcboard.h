// PCBOARD.SYS (kind 1), with the caller's record in the PCBoard user file.
#pragma once

namespace ruf {

struct DoorSession;

void ReadPcboardSys(DoorSession& session);
void WritePcboardSys(DoorSession& session);

}  // namespace ruf
