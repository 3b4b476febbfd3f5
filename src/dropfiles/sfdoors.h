// SFDOORS.DAT, 33 lines, the logon time in seconds.
#pragma once

namespace ruf {

void ReadSfdoorsDat();
void WriteSfdoorsDat();

}  // namespace ruf
