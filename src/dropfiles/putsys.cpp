// Placeholder until the drop-file writers land.
#include "dropfiles/putsys.h"

#include "platform/run_time_error.h"

namespace ruf {

void WritePcboardSys() {
    throw RunTimeError{57, 0};
}
void WriteUsersSys() {
    throw RunTimeError{57, 0};
}
void WriteDoorSys() {
    throw RunTimeError{57, 0};
}
void WriteCallinfoBbs() {
    throw RunTimeError{57, 0};
}
void WriteDorinfoDef() {
    throw RunTimeError{57, 0};
}
void WriteSfdoorsDat() {
    throw RunTimeError{57, 0};
}
void WriteUserinfoDat() {
    throw RunTimeError{57, 0};
}
void WriteTribbsSys() {
    throw RunTimeError{57, 0};
}

}  // namespace ruf
