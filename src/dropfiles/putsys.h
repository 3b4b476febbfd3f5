// The drop-file writers: each writes session.dropFilePath back in its own format.
#pragma once

namespace ruf {

void WritePcboardSys();
void WriteUsersSys();
void WriteDoorSys();
void WriteCallinfoBbs();
void WriteDorinfoDef();
void WriteSfdoorsDat();
void WriteUserinfoDat();
void WriteTribbsSys();

}  // namespace ruf
