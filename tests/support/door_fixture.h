// A door in the middle of a remote ANSI call on the test platform, for testing the framework's
// procedures one at a time.
#pragma once

#include <gtest/gtest.h>

#include "door/program_end.h"
#include "door/session.h"
#include "screen/status_line.h"
#include "support/harness.h"

namespace ruf::test {

class DoorFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        session.ansiDetected = -1;
        session.colorGraphics = -1;
        session.localDisplay = -1;
        session.localMode = 0;
        session.minutesAllowed = 60;
        session.callerBaud = "38400";
        session.bbsName = "Test BBS";
        session.doorName = "RUF";
        session.dropFileKind = 9;  // nothing is written back
        session.comPort = 1;
        platform().screen.SetViewport(1, 23);
        platform().line.Open(1, false);
        LocalTime now = platform().Now();
        session.startMinute = static_cast<int16_t>(now.hour * 60 + now.minute);
        session.logonMinute = session.startMinute;
        UpdateTimeAccounting();
    }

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
};

}  // namespace ruf::test
