// TRIBBS.SYS, 18 lines.
#pragma once

namespace ruf {

void ReadTribbsSys();
void WriteTribbsSys();

}  // namespace ruf
