// Placeholder until the drop-file readers land.
#include "dropfiles/getsys.h"

#include "platform/run_time_error.h"

namespace ruf {

// Throws on every call without looking at the path; the reader number becomes the error's
// location.
void CheckDropFile(const std::string&, int readerNumber) {
    throw RunTimeError{53, readerNumber};
}
// Like the readers below, never returns normally: each passes an empty path and its own reader
// number, here 50.
void ReadPcboardSys() {
    CheckDropFile("", 50);
}
void ReadUsersSys() {
    CheckDropFile("", 0);
}
void ReadDoorSys() {
    CheckDropFile("", 30);
}
void ReadCallinfoBbs() {
    CheckDropFile("", 20);
}
void ReadDorinfoDef() {
    CheckDropFile("", 40);
}
void ReadSfdoorsDat() {
    CheckDropFile("", 120);
}
void ReadUserinfoDat() {
    CheckDropFile("", 75);
}
void ReadGtuserBbs() {
    CheckDropFile("", 45);
}
void ReadTribbsSys() {
    CheckDropFile("", 73);
}

}  // namespace ruf
