// What the record and bulletin suites share: a remote ANSI call in a fresh directory of its
// own on the test clock, with the records back at their start values and a caller who
// presses Enter whenever the door waits.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/game_session.h"
#include "game/records.h"
#include "screen/status_line.h"
#include "session/session.h"
#include "support/door_fixture.h"
#include "support/file_text.h"

namespace ruf::test {

class RecordsFixture : public DoorFixture {
  protected:
    void SetUp() override {
        DoorFixture::SetUp();
        session.bulletinBaseName = "RUF";
        session.caller.userName = "JOE SMITH";
        platform().onIdle = [this] { platform().line.Type("\r"); };
    }

    // The wall clock now reads this date; the caller's time starts again with it.
    void SetDate(int month, int day, int year, int hour = 12, int minute = 0) {
        platform().SetStart(LocalTime{year, month, day, hour, minute, 0});
        if (!platform().line.IsOpen()) platform().line.Open(1, false);
        session.time.startMinute = static_cast<int16_t>(hour * 60 + minute);
        session.caller.logonMinute = session.time.startMinute;
        UpdateTimeAccounting(session);
    }

    std::string ReadFile(const std::string& path) const { return harness.ReadFile(path); }
    void WriteFile(const std::string& path, const std::string& contents) const {
        harness.WriteFile(path, contents);
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
    std::string Fixture(const std::string& name) const { return TestData("records/" + name); }
};

}  // namespace ruf::test
