// The drop-file writers: each writes session.dropFilePath back in its own format.
#pragma once

namespace ruf {

void WriteDoorSys();

}  // namespace ruf
