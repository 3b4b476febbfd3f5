// CALLINFO.BBS, 36 lines, with the speed codes both ways.
#pragma once

namespace ruf {

void ReadCallinfoBbs();
void WriteCallinfoBbs();

}  // namespace ruf
