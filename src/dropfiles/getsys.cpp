// The step every reader starts with: a missing drop file ends the program with a report,
// after a local error screen.
#include "dropfiles/getsys.h"

#include <algorithm>

#include "door/session.h"
#include "dropfiles/dropfile_common.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/run_time_error.h"
#include "screen/display.h"

namespace ruf {

namespace {

// A key ends the wait early; the wait is made in clock ticks so the key is seen at once.
void WaitSecondsOrKey(int seconds) {
    Platform& system = System();
    const int64_t end = system.MonotonicMs() + seconds * 18 * 10000 / 182;
    while (system.MonotonicMs() < end) {
        if (system.Keys().KeyWaiting()) {
            system.Keys().ReadKey();
            return;
        }
        system.Wait(std::min(end, system.MonotonicMs() + 55), false);
    }
}

}  // namespace

void ShowDropFileError(const std::string& text) {
    // The port is not open yet: the sysop at the console is the one to tell.
    session.localMode = 1;
    session.localDisplay = -1;
    ClearScreen(0);
    System().Screen().Write("\a");
    PrintAt(text, {.fg = 12, .row = 19, .col = 20});
    WaitSecondsOrKey(4);
}

void CheckDropFile(const std::string& path, int readerNumber) {
    if (FileExists(path)) return;
    ShowDropFileError("Error reading System File!!");
    ReportError(errors::kFileNotFound, readerNumber);
}

}  // namespace ruf

// Placeholder until the other readers land.
namespace ruf {
void ReadPcboardSys() {
    CheckDropFile("", 50);
}
void ReadUsersSys() {
    CheckDropFile("", 0);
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
