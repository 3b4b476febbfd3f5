// What the record and bulletin suites share: each test in a fresh directory of its own, on
// the test clock, with the game's and the door's records back at their start values.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "door/session.h"
#include "game/game_session.h"
#include "game/records.h"
#include "support/test_platform.h"

namespace ruf::test {

// Moves the process into a fresh temporary directory, so the relative file names used by the tests
// and the program land there. The session and game objects live outside the class, which is why
// SetUp assigns them anew. The working directory and the installed platform belong to the whole
// process, so two of these tests cannot overlap in one process.
class RecordsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = std::filesystem::current_path();
        // mkdtemp writes the final name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/ruf-records-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
        ASSERT_EQ(chdir(directory_.c_str()), 0);
        InstallPlatform(&platform);
        ResetRecordsState();
        session = DoorSession{};
        session.doorName = "RUF";
        session.bulletinBaseName = "RUF";
        session.bbsName = "The Test Board";
        session.userName = "JOE SMITH";
        session.localMode = 1;
        game = GameSession{};
    }

    void TearDown() override {
        ResetRecordsState();
        InstallPlatform(nullptr);
        // Step out of the directory before it is deleted.
        std::filesystem::current_path(home_);
        std::filesystem::remove_all(directory_);
    }

    void SetDate(int month, int day, int year, int hour = 12, int minute = 0) {
        platform.SetStart(LocalTime{year, month, day, hour, minute, 0});
    }

    static std::string ReadFile(const std::string& path) {
        // A missing file reads as an empty string; use Exists to tell the two apart.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream contents;
        contents << in.rdbuf();
        return contents.str();
    }

    static void WriteFile(const std::string& path, const std::string& contents) {
        // The temporary stream closes at the end of the statement, so the bytes can be read back
        // at once.
        std::ofstream(path, std::ios::binary) << contents;
    }

    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    static std::string Fixture(const std::string& name) {
        return ReadFile(std::string(RUF_TEST_DATA) + "/records/" + name);
    }

    TestPlatform platform;

  private:
    std::filesystem::path home_;
    std::filesystem::path directory_;
};

}  // namespace ruf::test
