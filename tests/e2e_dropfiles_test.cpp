// The real door started from a configuration naming each drop-file format, played over a
// pty, leaves the file as that format's BBS expects it back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <ostream>
#include <string>

#include "platform/files.h"
#include "support/caller_bot.h"
#include "support/door_run.h"
#include "support/pcboard_files.h"

namespace ruf::test {
namespace {

using namespace std::chrono_literals;
namespace pcb = pcboard;

constexpr int kPromptMs = 30000;
constexpr int kExitMs = 10000;

struct FormatCase {
    const char* name;
    const char* dropFile;  // named in RUF.CFG
    std::function<void(const DoorDirectory&)> prepare;
    // What the door must leave; `original` is what the BBS wrote.
    std::function<void(const DoorDirectory&)> expect;
    std::string configLines = "";  // the lines after the sysop's name (GTUSER.BBS)
    std::string notice = "";       // what the door says on standard error, if anything
};

void PrintTo(const FormatCase& format, std::ostream* out) {
    *out << format.name;
}

void PutFixture(const DoorDirectory& directory, const std::string& name) {
    directory.Write(name, TestData("dropfiles/" + name));
}

// Nothing changed in the session (no minute went by, no sysop key), so every byte comes
// back as the BBS wrote it, with a new file put in the old one's place.
FormatCase TextFormat(const char* name) {
    auto identity = std::make_shared<ino_t>(0);
    return {name, name,
            [=](const DoorDirectory& directory) {
                PutFixture(directory, name);
                *identity = FileIdentity(directory.PathOf(name));
            },
            [=](const DoorDirectory& directory) {
                EXPECT_NE(FileIdentity(directory.PathOf(name)), *identity) << "not written back";
                EXPECT_EQ(directory.Read(name), TestData(std::string("dropfiles/") + name));
            }};
}

// The fixture as a host that ends its lines with LF alone writes it.
std::string LfOnly(const std::string& name) {
    std::string text = TestData("dropfiles/" + name);
    std::erase(text, '\r');
    return text;
}

std::string HostFile(const std::string& name) {
    return TestData("dropfiles/synchronet/" + name);
}

// A host's text file (LF line ends) that comes back line for line.
FormatCase HostTextFormat(const char* label, const char* name) {
    return {label, name,
            [=](const DoorDirectory& directory) { directory.Write(name, HostFile(name)); },
            [=](const DoorDirectory& directory) {
                EXPECT_EQ(SplitLines(directory.Read(name)), SplitLines(HostFile(name)));
            }};
}

// Minutes since the BBS logged the caller on, as the door writes them back.
int MinutesSince(int logonMinute) {
    return (MinuteOfDay() - logonMinute + 1440) % 1440;
}

std::string ClockNow() {
    int minute = MinuteOfDay();
    auto two = [](int value) { return std::string(value < 10 ? "0" : "") + std::to_string(value); };
    return two(minute / 60) + ":" + two(minute % 60);
}

void PutPcboardFiles(const DoorDirectory& directory) {
    directory.Write("PCBOARD.SYS", pcb::PcboardSys());
    directory.Write("PCBOARD.DAT", pcb::PcboardDat(119));
    directory.Write("PCBUSERS", pcb::PcbUsers());
}

// The fixture logged on just now (its last field), or its hour is long used up.
std::string FreshGtuser() {
    std::string line = TestData("dropfiles/GTUSER.BBS");
    return line.replace(line.find("11:30"), 5, ClockNow());
}

const FormatCase kFormats[] = {
    {"PcboardSys", "PCBOARD.SYS", PutPcboardFiles,
     [](const DoorDirectory& directory) {
         std::string expected = pcb::PcboardSys();
         pcb::PutWord(expected, 54, MinutesSince(690));  // logged on at 11:30
         EXPECT_EQ(directory.Read("PCBOARD.SYS"), expected);
         EXPECT_EQ(directory.Read("PCBUSERS"), pcb::PcbUsers()) << "every record kept";
     }},
    {"UsersSys", "USERS.SYS",
     [](const DoorDirectory& directory) {
         PutPcboardFiles(directory);
         directory.Write("USERS.SYS", pcb::UsersSys(1500) + pcb::kUsersSysTail);
     },
     [](const DoorDirectory& directory) {
         // The record carries the time of this call; its caller and what follows it stay.
         std::string users = directory.Read("USERS.SYS");
         std::string original = pcb::UsersSys(1500);
         ASSERT_EQ(users.size(), original.size() + pcb::kUsersSysTail.size());
         EXPECT_EQ(users.substr(0, 39), original.substr(0, 39));
         EXPECT_EQ(users.substr(40, 94), original.substr(40, 94)) << "name to phone numbers";
         EXPECT_EQ(users.substr(original.size()), pcb::kUsersSysTail);
         EXPECT_EQ(directory.Read("PCBUSERS").size(), pcb::PcbUsers().size());
     }},
    TextFormat("DOOR.SYS"),
    {"DoorSysWithLfOnlyLines", "DOOR.SYS",
     [](const DoorDirectory& directory) { directory.Write("DOOR.SYS", LfOnly("DOOR.SYS")); },
     [](const DoorDirectory& directory) {
         EXPECT_EQ(directory.Read("DOOR.SYS"), LfOnly("DOOR.SYS")) << "back as the host wrote it";
     }},
    {"CallinfoBbs", "CALLINFO.BBS", [](const DoorDirectory& d) { PutFixture(d, "CALLINFO.BBS"); },
     [](const DoorDirectory& directory) {
         auto expected = SplitLines(TestData("dropfiles/CALLINFO.BBS"));
         expected[8] = std::to_string(MinutesSince(630));  // logged on at 10:30 AM
         EXPECT_EQ(SplitLines(directory.Read("CALLINFO.BBS")), expected);
     }},
    TextFormat("DORINFO1.DEF"),
    TextFormat("SFDOORS.DAT"),
    TextFormat("TRIBBS.SYS"),
    {"UserinfoDat", "USERINFO.DAT",
     [](const DoorDirectory& directory) {
         PutFixture(directory, "USERINFO.DAT");
         PutFixture(directory, "DOOR.SYS");
     },
     [](const DoorDirectory& directory) {
         EXPECT_EQ(directory.Read("USERINFO.DAT"), TestData("dropfiles/USERINFO.DAT"));
         EXPECT_EQ(directory.Read("DOOR.SYS"), TestData("dropfiles/DOOR.SYS"))
             << "read beside it, never written";
     }},
    // The files a default Synchronet writes: numbers past 32 bits on the lines the door only
    // keeps, no PCBOARD.DAT and no PCBoard user file, a 258-byte USERS.SYS.
    {"SynchronetCallinfoBbs", "CALLINFO.BBS",
     [](const DoorDirectory& d) { d.Write("CALLINFO.BBS", HostFile("CALLINFO.BBS")); },
     [](const DoorDirectory& directory) {
         auto expected = SplitLines(HostFile("CALLINFO.BBS"));
         expected[8] = std::to_string(MinutesSince(14 * 60 + 5));  // logged on at 14:05
         EXPECT_EQ(SplitLines(directory.Read("CALLINFO.BBS")), expected);
     }},
    HostTextFormat("SynchronetSfdoorsDat", "SFDOORS.DAT"),
    HostTextFormat("SynchronetTribbsSys", "TRIBBS.SYS"),
    {"SynchronetPcboardSys", "PCBOARD.SYS",
     [](const DoorDirectory& d) { d.Write("PCBOARD.SYS", pcb::HostPcboardSys()); },
     [](const DoorDirectory& directory) {
         std::string expected = pcb::HostPcboardSys();
         pcb::PutWord(expected, 54, MinutesSince(14 * 60 + 1));
         EXPECT_EQ(directory.Read("PCBOARD.SYS"), expected);
         EXPECT_FALSE(directory.Has("PCBUSERS"));
     },
     "", "no PCBoard user record is updated"},
    {"SynchronetUsersSys", "USERS.SYS",
     [](const DoorDirectory& d) {
         d.Write("PCBOARD.SYS", pcb::HostPcboardSys());
         d.Write("USERS.SYS", pcb::HostUsersSys());
     },
     [](const DoorDirectory& directory) {
         std::string users = pcb::HostUsersSys();
         users[39] = 1;
         pcb::PutField(users, 134, ClockNow() + " ");
         EXPECT_EQ(directory.Read("USERS.SYS"), users);
         std::string sys = pcb::HostPcboardSys();
         pcb::PutWord(sys, 54, MinutesSince(14 * 60 + 1));
         EXPECT_EQ(directory.Read("PCBOARD.SYS"), sys);
     },
     "", "no PCBoard user record is updated"},
    {"GtuserBbs", "GTUSER.BBS",
     [](const DoorDirectory& directory) { directory.Write("GTUSER.BBS", FreshGtuser()); },
     [](const DoorDirectory& directory) {
         EXPECT_EQ(directory.Read("GTUSER.BBS"), FreshGtuser()) << "never written back";
     },
     "1\r\n1\r\n"},
};

// Starts at the top of a minute, so the short session spends no minute of the caller's.
void WaitForFreshMinute(int latestSecond) {
    for (;;) {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        if (local.tm_sec <= latestSecond) return;
        usleep(static_cast<useconds_t>(60 - local.tm_sec) * 1000000u);
    }
}

class DropFileFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DropFileFormats, PlayedOverAPtyTheBbsGetsItsFileBack) {
    const FormatCase& format = GetParam();
    DoorRun run;
    WaitForFreshMinute(25);
    format.prepare(run.directory);
    std::string name = format.dropFile;
    std::string path = run.directory.PathOf(name);
    run.directory.WriteConfig(path, {}, format.configLines);
    driver::PtyCaller& caller = run.StartOnStdio();
    CallerBot bot(caller);
    ASSERT_TRUE(bot.AdvanceTo(Prompt::kCommand, kPromptMs)) << ScreenDump(caller);
    caller.Send("=");
    ASSERT_TRUE(bot.AdvanceTo(Prompt::kPlayDrawn, kPromptMs)) << ScreenDump(caller);
    caller.Send("N");
    ASSERT_TRUE(bot.PlayToEnd(0s, kPromptMs)) << ScreenDump(caller);
    ExpectCleanExit(caller, kExitMs);
    ASSERT_EQ(MinuteOfDay(), run.startMinute) << "the session outlasted its minute";

    ExpectDataFilesWhole(run.directory);
    EXPECT_TRUE(run.directory.Has("USER.RUF"));
    format.expect(run.directory);
    const std::string said = run.StandardError();
    if (format.notice.empty())
        EXPECT_EQ(said, "");
    else
        EXPECT_NE(said.find(format.notice), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, DropFileFormats, ::testing::ValuesIn(kFormats),
                         [](const auto& info) {
                             std::string name;
                             for (char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

}  // namespace
}  // namespace ruf::test
