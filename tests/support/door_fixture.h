// A door in the middle of a remote ANSI call on the test platform, for testing the framework's
// procedures one at a time.
#pragma once

#include <gtest/gtest.h>

#include "screen/status_line.h"
#include "session/program_end.h"
#include "session/session.h"
#include "support/harness.h"
#include "support/remote_call.h"

namespace ruf::test {

class DoorFixture : public ::testing::Test {
  protected:
    void SetUp() override { StartRemoteCall(harness); }

    TestPlatform& platform() { return harness.platform; }
    std::string& sent() { return harness.platform.line.sent; }

    // Runs an operation that ends the program; returns whether it did.
    template <typename F>
    bool Ends(F&& operation) {
        try {
            operation();
        } catch (const ProgramEnd&) {
            return true;
        }
        return false;
    }

    DoorHarness harness;
    // The harness's session records under the names the door's and the game's steps give them.
    DoorSession& session = harness.door.session;
    GameSession& game = harness.game;
};

}  // namespace ruf::test
