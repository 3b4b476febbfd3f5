// The drop-file readers: each reads session.dropFilePath and fills the session record.
#pragma once

#include <string>

namespace ruf {

void CheckDropFile(const std::string& path, int readerNumber);
void ReadDoorSys();

}  // namespace ruf
