// Runs the whole program on the test platform in a fresh temporary working directory and
// keeps what it left behind: the exit code, the caller's bytes, the local screen, the files.
#pragma once

#include <map>
#include <string>

#include "door/door.h"
#include "game/game_session.h"
#include "support/temporary_directory.h"
#include "support/test_platform.h"
#include "terminal/local_screen.h"

namespace ruf::test {

class DoorHarness {
  public:
    DoorHarness();
    ~DoorHarness();
    DoorHarness(const DoorHarness&) = delete;
    DoorHarness& operator=(const DoorHarness&) = delete;

    // Runs the program's entry with this command line; returns its exit code.
    int Run(const std::string& commandLine);

    void WriteFile(const std::string& name, const std::string& contents) const;
    std::string ReadFile(const std::string& name) const;
    bool HasFile(const std::string& name) const;
    // Every file of the working directory by name, to carry the door's directory from one
    // run (a fresh process) to the next.
    std::map<std::string, std::string> Files() const;
    void PutFiles(const std::map<std::string, std::string>& files) const;
    const std::string& Directory() const { return directory_.Path(); }

    // The caller's screen, drawn from every byte the door sent.
    LocalScreen CallerScreen() const;
    // The text of the caller's screen rows, joined by line ends, for searching.
    std::string CallerText() const;
    std::string LocalText() const;

    // A session record as fresh as the harness's own, with the local screen handed in again.
    void FreshSession();

    TestPlatform platform;
    // The door's state for the one run this harness makes, fresh with every harness.
    Door door;
    GameSession game;

  private:
    std::string previous_;
    TemporaryDirectory directory_;
};

// The text of all rows of a screen, joined by "\n".
std::string ScreenText(const LocalScreen& screen);

}  // namespace ruf::test
