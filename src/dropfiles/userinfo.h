// USERINFO.DAT, 19 lines, read after the DOOR.SYS beside it.
#pragma once

namespace ruf {

void ReadUserinfoDat();
void WriteUserinfoDat();

}  // namespace ruf
