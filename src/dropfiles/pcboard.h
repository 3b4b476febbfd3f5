// PCBOARD.SYS (kind 1), with the caller's record in the PCBoard user file.
#pragma once

namespace ruf {

void ReadPcboardSys();
void WritePcboardSys();

}  // namespace ruf
