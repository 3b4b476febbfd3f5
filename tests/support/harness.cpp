/*
 * Puts one door on the test platform inside a temporary working directory and collects what a run
 * leaves there. The constructor enters the directory, installs the platform and prepares the
 * session; a test then writes its files, calls Run and reads the results. Bare file names resolve
 * against the working directory, which belongs to the whole process, so two harnesses must not be
 * alive at once.
 */
#include "support/harness.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "door/program.h"
#include "game/flow.h"
#include "platform/platform.h"
#include "session/sysop_console.h"
#include "support/file_text.h"

namespace ruf::test {

DoorHarness::DoorHarness() {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) != nullptr) previous_ = cwd;
    if (::chdir(Directory().c_str()) != 0) throw std::runtime_error("chdir failed");
    InstallPlatform(&platform);
    FreshSession();
}

// The old directory is entered again in this body because directory_ is destroyed after it, and
// that removes the temporary directory.
DoorHarness::~DoorHarness() {
    InstallPlatform(nullptr);
    if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) std::abort();
}

void DoorHarness::FreshSession() {
    // A new record loses the pointer to the local screen, so it is set again before the door state
    // is reset.
    door.session = DoorSession{};
    door.session.display.local = &platform.console.Screen();
    ResetDoorState(door);
}

int DoorHarness::Run(const std::string& commandLine) {
    platform.commandLine = commandLine;
    return RunProgram(door, [this] { GameMain(door, game); });
}

void DoorHarness::WriteFile(const std::string& name, const std::string& contents) const {
    // Binary mode keeps CR LF pairs and all other bytes as given; an existing file is replaced.
    std::ofstream out(name, std::ios::binary);
    out << contents;
}

std::string DoorHarness::ReadFile(const std::string& name) const {
    return FileText(name);
}

bool DoorHarness::HasFile(const std::string& name) const {
    return std::filesystem::exists(name);
}

std::map<std::string, std::string> DoorHarness::Files() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(Directory()))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = ReadFile(entry.path().string());
    return files;
}

void DoorHarness::PutFiles(const std::map<std::string, std::string>& files) const {
    for (const auto& [name, contents] : files) WriteFile(name, contents);
}

// Bytes still pending on the line are not drawn, only those it has taken.
LocalScreen DoorHarness::CallerScreen() const {
    LocalScreen screen;
    screen.Write(platform.line.sent);
    return screen;
}

std::string DoorHarness::CallerText() const {
    return ScreenText(CallerScreen());
}

std::string DoorHarness::LocalText() const {
    return ScreenText(platform.screen);
}

std::string ScreenText(const LocalScreen& screen) {
    std::string text;
    for (int row = 1; row <= LocalScreen::kRows; ++row) text += screen.RowText(row) + "\n";
    return text;
}

}  // namespace ruf::test
