// A drop-file reader or writer run on its own: a fresh directory and session record, the
// files put in place, the reader run on one of them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "session/session.h"
#include "support/harness.h"

namespace ruf::test {

// Every test runs in a fresh temporary directory (the harness makes it and changes into
// it) with a fresh session record; the test clock starts on 1995-01-15 at 12:00.
class InTemporaryDirectory {
  public:
    void Put(const std::string& name, const std::string& contents) {
        harness.WriteFile(name, contents);
    }
    std::string Get(const std::string& name) { return harness.ReadFile(name); }
    void Read(const std::string& path, void (*reader)(DoorSession& session)) {
        session.dropFilePath = path;
        reader(session);
    }
    DoorHarness harness;
    DoorSession& session = harness.door.session;
};

class DropFiles : public ::testing::Test, public InTemporaryDirectory {};

// The sysop's changes every write-back test makes before the door ends.
inline void ChangeBySysop(DoorSession& session) {
    session.time.minutesLeft = 42;
    session.caller.securityLevel = 200;
    session.console.printerOn = true;
    session.console.pageBell = false;
}

}  // namespace ruf::test
