// DORINFOx.DEF, 13 lines: the node from the file's name.
#pragma once

namespace ruf {

void ReadDorinfoDef();
void WriteDorinfoDef();

}  // namespace ruf
