// The real door writing its files where a careless sysop, an unlucky machine or someone
// with a shell on the BBS has been first: links planted at the names the door once used for
// its temporaries, a drop file closed to others, a linked node directory, a full disk, a
// file-size limit, a directory the door may not write and read-only data files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/record_formats.h"
#include "platform/files.h"
#include "session/program_end.h"
#include "support/caller_bot.h"
#include "support/door_run.h"
#include "support/tmpfs_mount.h"
#include "support/unprivileged_user.h"

namespace ruf::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int kPromptMs = 30000;
constexpr int kExitMs = 15000;  // the error report's own pause included

// What a session may add to the door's directory; anything else is a leftover.
const std::set<std::string> kDoorsFiles = {"USER.RUF", "HOF.RUF",  "HOFCHK.RUF", "RUF.BUL",
                                           "RUF.BLT",  "RUFG.BLT", "RUF.LCK",    "GANTRY.ERR"};

// The fixture as a BBS on Linux may write it, LF only: the door's write-back has CR LF, so
// a file that was written can be told from one that was not.
std::string LinuxDoorSys() {
    std::string text;
    for (const std::string& line : SplitLines(DoorSysNaming("COM1:"))) text += line + "\n";
    return text;
}

struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// The names the directory gained, other than the door's own files.
std::set<std::string> Leftovers(const std::string& directory, const std::set<std::string>& before) {
    std::set<std::string> left;
    for (const std::string& name : EntryNames(directory))
        if (!before.contains(name) && !kDoorsFiles.contains(name)) left.insert(name);
    return left;
}

// Reaches the command prompt and hangs up: the shortest call that writes the drop file back.
void CallAndHangUp(driver::DoorCaller& caller) {
    CallerBot bot(caller);
    ASSERT_TRUE(bot.AdvanceTo(Prompt::kCommand, kPromptMs)) << ScreenDump(caller);
    caller.HangUp();
}

// Quits at the first command prompt: the session's normal end, which writes the caller's
// record, the top ten, both bulletins and the drop file.
void CallAndQuit(driver::DoorCaller& caller) {
    CallerBot bot(caller);
    ASSERT_TRUE(bot.PlayToEnd(0s, kPromptMs)) << ScreenDump(caller);
}

TEST(EndToEndFiles, LinksPlantedAtTheOldTemporaryNamesLeadNowhere) {
    DoorRun run;
    run.PrepareDoorSys("COM1:");
    TemporaryDirectory elsewhere;
    const std::vector<std::string> planted = {"DOOR.SYS.new", "HOFCHK.RUF.new", "RUF.BUL.new",
                                              "RUF.BLT.new", "RUFG.BLT.new"};
    for (const std::string& name : planted) {
        const std::string victim = elsewhere.Path() + "/" + name + ".victim";
        std::ofstream(victim) << "someone else's file\n";
        fs::create_symlink(victim, run.directory.PathOf(name));
    }
    const std::set<std::string> before = EntryNames(run.directory.Path());

    driver::PtyCaller& caller = run.StartOnStdio();
    CallAndQuit(caller);
    ExpectCleanExit(caller, kExitMs);

    for (const std::string& name : planted) {
        EXPECT_EQ(FileText(elsewhere.Path() + "/" + name + ".victim"), "someone else's file\n")
            << name;
        EXPECT_TRUE(fs::is_symlink(run.directory.PathOf(name))) << name;
    }
    for (const char* written : {"DOOR.SYS", "HOFCHK.RUF", "RUF.BUL", "RUF.BLT", "RUFG.BLT"})
        EXPECT_TRUE(S_ISREG(StatOf(run.directory.PathOf(written)).st_mode)) << written;
    ExpectDoorSysWrittenBack(run.directory.Read("DOOR.SYS"), "COM1:", run.startMinute);
    ExpectDataFilesWhole(run.directory);
    EXPECT_EQ(Leftovers(run.directory.Path(), before), std::set<std::string>{});
    EXPECT_FALSE(run.directory.Has("GANTRY.ERR")) << run.directory.Read("GANTRY.ERR");
}

struct OwnerCase {
    const char* name;
    mode_t mode;
    uid_t uid;
    gid_t gid;
};

void PrintTo(const OwnerCase& test, std::ostream* out) {
    *out << test.name;
}

class DropFileOwner : public ::testing::TestWithParam<OwnerCase> {};

// DOOR.SYS holds the caller's password on line 14: it goes back as closed as it came.
TEST_P(DropFileOwner, KeepsItsModeOwnerAndGroup) {
    const OwnerCase& test = GetParam();
    DoorRun run;
    run.PrepareDoorSys("COM1:");
    const std::string path = run.directory.PathOf("DOOR.SYS");
    run.directory.Write("DOOR.SYS", LinuxDoorSys());
    ::chmod(path.c_str(), test.mode);
    if (::chown(path.c_str(), test.uid, test.gid) != 0)
        GTEST_SKIP() << "only root hands a file to uid " << test.uid << ": skipped";

    driver::PtyCaller& caller = run.StartOnStdio();
    CallAndHangUp(caller);
    ExpectCleanExit(caller, kExitMs);

    ExpectDoorSysWrittenBack(run.directory.Read("DOOR.SYS"), "COM1:", run.startMinute, "\n");
    struct stat after = StatOf(path);
    EXPECT_EQ(after.st_mode & 07777, test.mode);
    EXPECT_EQ(after.st_uid, test.uid);
    EXPECT_EQ(after.st_gid, test.gid);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, DropFileOwner,
                         ::testing::Values(OwnerCase{"Mode0600", 0600, 0, 0},
                                           OwnerCase{"Mode0660OfAnotherUser", 0660, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A node directory whose drop file is a link into a shared one: the BBS reads the shared
// file, so that is the one written, and the link stays.
TEST(EndToEndFiles, ALinkedDropFileIsWrittenThroughToItsTarget) {
    DoorRun run;
    fs::create_directory(run.directory.PathOf("node1"));
    fs::create_directory(run.directory.PathOf("shared"));
    run.directory.Write("shared/DOOR.SYS", LinuxDoorSys());
    fs::create_symlink("../shared/DOOR.SYS", run.directory.PathOf("node1/DOOR.SYS"));
    run.directory.WriteConfig(run.directory.PathOf("node1/DOOR.SYS"));
    const std::set<std::string> node = EntryNames(run.directory.PathOf("node1"));
    const std::set<std::string> shared = EntryNames(run.directory.PathOf("shared"));

    driver::PtyCaller& caller = run.StartOnStdio();
    CallAndHangUp(caller);
    ExpectCleanExit(caller, kExitMs);

    ASSERT_TRUE(fs::is_symlink(run.directory.PathOf("node1/DOOR.SYS")));
    EXPECT_EQ(fs::read_symlink(run.directory.PathOf("node1/DOOR.SYS")), "../shared/DOOR.SYS");
    ExpectDoorSysWrittenBack(run.directory.Read("shared/DOOR.SYS"), "COM1:", run.startMinute, "\n");
    EXPECT_EQ(EntryNames(run.directory.PathOf("node1")), node);
    EXPECT_EQ(EntryNames(run.directory.PathOf("shared")), shared);
}

// Where the disk fills up or the size limit is reached the door leaves each file old or
// new and no temporary, says so on standard error and in GANTRY.ERR where it can, and ends
// with the error's exit code.
enum class NoRoom {
    kFullNodeDirectory,  // the drop file's directory is a full disk of its own
    kFullDoorDirectory,  // the door's own directory is full: no GANTRY.ERR either
    kSizeLimitZero,      // `ulimit -f 0`: no file may grow at all
    kSizeLimitSmall,     // small files fit, the bulletins at the session's end do not
};

struct NoRoomCase {
    const char* name;
    NoRoom where;
    bool logWritten;  // GANTRY.ERR gets its line
};

void PrintTo(const NoRoomCase& test, std::ostream* out) {
    *out << test.name;
}

class NoRoomTest : public ::testing::TestWithParam<NoRoomCase> {};

TEST_P(NoRoomTest, LeavesEveryFileOldOrNewAndSaysSo) {
    const NoRoomCase& test = GetParam();
    DoorRun run;
    const bool nodeDirectory = test.where == NoRoom::kFullNodeDirectory;
    const std::string dropDirectory = run.directory.PathOf(nodeDirectory ? "node1" : "");
    std::unique_ptr<TmpfsMount> disk;
    if (nodeDirectory || test.where == NoRoom::kFullDoorDirectory) {
        fs::create_directories(dropDirectory);
        disk = std::make_unique<TmpfsMount>(dropDirectory, 256 * 1024);
        if (!disk->Mounted()) GTEST_SKIP() << disk->Refusal() << ": skipped";
        run.directory.InstallStartingFiles();
    }
    const std::string dropFile = (nodeDirectory ? "node1/" : "") + std::string("DOOR.SYS");
    run.directory.Write(dropFile, LinuxDoorSys());
    run.directory.WriteConfig(run.directory.PathOf(dropFile));
    if (disk) disk->Fill("filler");
    const std::set<std::string> before = EntryNames(run.directory.Path());
    const std::set<std::string> nodeBefore = EntryNames(dropDirectory);

    driver::CallerOptions options;
    options.args = {"RUF.CFG", "/FD"};
    if (test.where == NoRoom::kSizeLimitZero) options.fileSizeLimit = 0;
    if (test.where == NoRoom::kSizeLimitSmall) options.fileSizeLimit = 400;
    driver::PtyCaller& caller = run.Start(options);
    if (nodeDirectory)
        CallAndHangUp(caller);
    else
        CallAndQuit(caller);
    ExpectExitCode(caller, kExitMs, kExitRunTimeError);

    const std::string said = run.StandardError();
    EXPECT_NE(said.find("ruf: Disk Full (error 61 in line "), std::string::npos) << said;
    if (nodeDirectory) {
        EXPECT_NE(said.find(run.directory.PathOf(dropFile)), std::string::npos) << said;
    }
    const std::string log = run.directory.Read("GANTRY.ERR");
    if (test.logWritten) {
        EXPECT_NE(log.find("Gantry: ERROR #  61  in Line"), std::string::npos) << log;
    } else {
        EXPECT_FALSE(run.directory.Has("GANTRY.ERR")) << "an empty log is no report";
        EXPECT_NE(said.find("GANTRY.ERR could not be written: Disk Full"), std::string::npos);
    }
    EXPECT_EQ(run.directory.Read(dropFile), LinuxDoorSys()) << "the BBS's file as it was";
    ExpectDataFilesWhole(run.directory);
    EXPECT_EQ(Leftovers(run.directory.Path(), before), std::set<std::string>{});
    EXPECT_EQ(Leftovers(dropDirectory, nodeBefore), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    EndToEnd, NoRoomTest,
    ::testing::Values(NoRoomCase{"FullNodeDirectory", NoRoom::kFullNodeDirectory, true},
                      NoRoomCase{"FullDoorDirectory", NoRoom::kFullDoorDirectory, false},
                      NoRoomCase{"SizeLimitZero", NoRoom::kSizeLimitZero, false},
                      NoRoomCase{"SizeLimitSmall", NoRoom::kSizeLimitSmall, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Starts the door as a user root's permissions do not cover; false when that cannot be done
// here (the test then skips).
bool StartAsUnprivileged(DoorRun& run, const UserIds& user) {
    driver::CallerOptions options;
    options.args = {"RUF.CFG", "/FD"};
    options.user = std::make_pair(user.uid, user.gid);
    try {
        run.Start(options);
    } catch (const std::runtime_error& refused) {
        std::cerr << refused.what() << "\n";
        return false;
    }
    return true;
}

// The node directory is the BBS's and closed to the door; the drop file in it is open. The
// file is written over where it stands.
TEST(EndToEndFiles, ADropFileInAClosedDirectoryIsRewrittenInPlace) {
    const UserIds user = UnprivilegedUser();
    DoorRun run;
    GiveTo(run.directory.Path(), user);
    fs::create_directory(run.directory.PathOf("node1"));
    const std::string path = run.directory.PathOf("node1/DOOR.SYS");
    run.directory.Write("node1/DOOR.SYS", LinuxDoorSys());
    ::chmod(path.c_str(), 0666);
    ::chmod(run.directory.PathOf("node1").c_str(), 0755);
    run.directory.WriteConfig(path);
    const ino_t identity = StatOf(path).st_ino;
    if (!StartAsUnprivileged(run, user)) GTEST_SKIP() << "cannot run as uid " << user.uid;

    CallAndHangUp(*run.caller);
    ExpectCleanExit(*run.caller, kExitMs);

    ExpectDoorSysWrittenBack(FileText(path), "COM1:", run.startMinute, "\n");
    EXPECT_EQ(StatOf(path).st_ino, identity) << "written where it stands";
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0666u);
    EXPECT_EQ(EntryNames(run.directory.PathOf("node1")), std::set<std::string>{"DOOR.SYS"});
}

struct ReadOnlyCase {
    const char* name;
    const char* file;
};

void PrintTo(const ReadOnlyCase& test, std::ostream* out) {
    *out << test.name;
}

class ReadOnlyDataFile : public ::testing::TestWithParam<ReadOnlyCase> {};

// A data file the door may not write ends the call with an error that names it, and the
// file and the drop file stay as they were.
TEST_P(ReadOnlyDataFile, IsReportedWithItsName) {
    const ReadOnlyCase& test = GetParam();
    const UserIds user = UnprivilegedUser();
    DoorRun run;
    run.directory.Write("DOOR.SYS", LinuxDoorSys());
    run.directory.WriteConfig(run.directory.PathOf("DOOR.SYS"));
    GiveTo(run.directory.Path(), user);
    GiveTo(run.directory.PathOf("DOOR.SYS"), user);
    const std::string contents =
        std::string(test.file) == kPlayerFile
            ? EncodeUserRecord({"ANN LEE", "03-13-1995", 2, 40, 90})
            : EncodeStampValue(3) + std::string(124, ' ') + EncodeStampValue(95);
    run.directory.Write(test.file, contents);
    ::chmod(run.directory.PathOf(test.file).c_str(), 0444);
    if (!StartAsUnprivileged(run, user)) GTEST_SKIP() << "cannot run as uid " << user.uid;

    CallAndQuit(*run.caller);
    ExpectExitCode(*run.caller, kExitMs, kExitRunTimeError);

    const std::string said = run.StandardError();
    EXPECT_NE(said.find(std::string("Permission denied (error 70 in line ")), std::string::npos)
        << said;
    EXPECT_NE(said.find(std::string(": ") + test.file + "\n"), std::string::npos) << said;
    EXPECT_NE(run.directory.Read("GANTRY.ERR").find("Gantry: ERROR #  70 "), std::string::npos);
    EXPECT_EQ(run.directory.Read(test.file), contents);
    EXPECT_EQ(run.directory.Read("DOOR.SYS"), LinuxDoorSys());
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, ReadOnlyDataFile,
                         ::testing::Values(ReadOnlyCase{"PlayerFile", kPlayerFile},
                                           ReadOnlyCase{"MonthStamp", kMonthStampFile}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ruf::test
