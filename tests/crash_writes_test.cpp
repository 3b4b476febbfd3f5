// A door killed at any point while it writes the bulletins and the drop file leaves every
// file as it was or as it was going to be, never a torn mixture of the two.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <map>

#include "dropfiles/doorsys.h"
#include "game/top_ten.h"
#include "platform/files.h"
#include "session/session.h"
#include "support/forked_child.h"
#include "support/records_fixture.h"

namespace ruf::test {
namespace {

const std::array<std::string, 4> kFiles = {"RUF.BLT", "RUF.BUL", "RUFG.BLT", "DOOR.SYS"};

struct Version {
    TopTen list;
    int32_t minutesLeft = 0;
};

void Write(DoorSession& session, GameSession& game, const Version& version) {
    game.topTen = version.list;
    WriteBulletins(session, game);
    session.time.minutesLeft = version.minutesLeft;
    WriteDoorSys(session);
}

class CrashWrites : public RecordsFixture {
  protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        WriteFile("DOOR.SYS", Fixture("../dropfiles/DOOR.SYS"));
        session.dropFilePath = "DOOR.SYS";
        ReadDoorSys(session);
        for (int i = 0; i < 10; ++i) {
            versions[0].list.entries[static_cast<size_t>(i)] = {1000 - i * 10,
                                                                "Old " + std::to_string(i)};
            versions[1].list.entries[static_cast<size_t>(i)] = {
                5000 - i * 7, "A much longer new name " + std::to_string(i)};
        }
        versions[0].list.bulletinPath = versions[1].list.bulletinPath = "RUF.BLT";
        versions[0].minutesLeft = 7;
        versions[1].minutesLeft = 1234;
        // What each file holds, whole, in either version.
        for (const Version& version : versions) {
            Write(session, game, version);
            for (const std::string& file : kFiles) whole[file].push_back(ReadFile(file));
        }
    }

    std::array<Version, 2> versions;
    std::map<std::string, std::vector<std::string>> whole;
};

TEST_F(CrashWrites, EveryFileIsOldOrNewWhereverTheDoorIsKilled) {
    ASSERT_NE(whole["RUF.BUL"][0], whole["RUF.BUL"][1]);
    ASSERT_NE(whole["DOOR.SYS"][0], whole["DOOR.SYS"][1]);
    for (int kill = 0; kill < 150; ++kill) {
        Signal writing;
        pid_t door = ForkChild([&]() -> int {
            writing.Raise();
            for (;;) {
                Write(session, game, versions[0]);
                Write(session, game, versions[1]);
            }
        });
        ASSERT_TRUE(writing.Await());
        // Spread the kills over a whole cycle of both versions.
        ::usleep(static_cast<useconds_t>((kill * 3517) % 40000));
        ::kill(door, SIGKILL);
        ASSERT_EQ(WaitChild(door), 128 + SIGKILL);
        for (const std::string& file : kFiles) {
            std::string contents = ReadFile(file);
            EXPECT_TRUE(contents == whole[file][0] || contents == whole[file][1])
                << file << " torn by the kill after " << (kill * 3517) % 40000
                << " us: " << contents.size() << " bytes";
        }
    }
}

}  // namespace
}  // namespace ruf::test
