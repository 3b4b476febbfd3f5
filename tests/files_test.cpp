// ReplaceFile against what a door's directories may hold: links, modes and owners, a name
// planted where the temporary used to go, a closed directory, a read-only file, a size limit
// and a full disk; and an append that fails.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/run_time_error.h"
#include "support/file_text.h"
#include "support/forked_child.h"
#include "support/temporary_directory.h"
#include "support/tmpfs_mount.h"
#include "support/unprivileged_user.h"

namespace ruf::test {
namespace {

namespace fs = std::filesystem;

const std::string kOld = "the BBS's file\r\n";
const std::string kNew = "the door's file, longer than the old one\r\n";

struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

mode_t ModeOf(const std::string& path) {
    return StatOf(path).st_mode & 07777;
}

void Put(const std::string& path, const std::string& contents, mode_t mode = 0644) {
    fs::create_directories(fs::path(path).parent_path());
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << contents;
    }
    ::chmod(path.c_str(), mode);
}

void Link(const std::string& path, const std::string& target) {
    fs::create_directories(fs::path(path).parent_path());
    fs::create_symlink(target, path);
}

// The error number of a replace run in a child under those conditions (0: it succeeded;
// 1: the error named another file).
int ReplaceInChild(const std::string& path, const std::string& contents,
                   const ChildConditions& conditions) {
    pid_t child = ForkChild(
        [&] {
            try {
                ReplaceFile(path, contents);
            } catch (const RunTimeError& error) {
                return error.file == path ? error.number : 1;
            }
            return 0;
        },
        conditions);
    return WaitChild(child);
}

class ReplaceFileTest : public ::testing::Test {
  protected:
    // The scratch directory is open to the unprivileged user the permission cases run as.
    void SetUp() override { ::chmod(root_.Path().c_str(), 0755); }
    std::string Path(const std::string& name) const { return root_.Path() + "/" + name; }

    TemporaryDirectory root_;
};

// A link is written through to the file it names, where that file is; the link stays as it
// was, and a link planted at the old temporary's name leads nowhere.
TEST(ReplaceFileLinks, AreWrittenThroughAndStayLinks) {
    using Prepare = std::function<void(const std::string& root)>;
    struct Case {
        const char* what;
        Prepare prepare;
        std::string written;              // where the new contents land
        std::set<std::string> links;      // links that must still name what they named
        std::set<std::string> untouched;  // files that keep their old contents
    } cases[] = {
        {"no file yet",
         [](const std::string& root) { fs::create_directory(root + "/node"); },
         "node/FILE",
         {},
         {}},
        {"a relative link to another directory",
         [](const std::string& root) {
             Put(root + "/shared/FILE", kOld);
             Link(root + "/node/FILE", "../shared/FILE");
         },
         "shared/FILE",
         {"node/FILE"},
         {}},
        {"an absolute link",
         [](const std::string& root) {
             Put(root + "/shared/FILE", kOld);
             Link(root + "/node/FILE", root + "/shared/FILE");
         },
         "shared/FILE",
         {"node/FILE"},
         {}},
        {"a chain of two links",
         [](const std::string& root) {
             Put(root + "/shared/FILE", kOld);
             Link(root + "/middle/FILE", "../shared/FILE");
             Link(root + "/node/FILE", "../middle/FILE");
         },
         "shared/FILE",
         {"node/FILE", "middle/FILE"},
         {}},
        {"a link to a file not yet made",
         [](const std::string& root) {
             fs::create_directory(root + "/shared");
             Link(root + "/node/FILE", "../shared/FILE");
         },
         "shared/FILE",
         {"node/FILE"},
         {}},
        {"a link planted at the old temporary's name",
         [](const std::string& root) {
             Put(root + "/victim", kOld);
             Put(root + "/node/FILE", kOld);
             Link(root + "/node/FILE.new", "../victim");
         },
         "node/FILE",
         {"node/FILE.new"},
         {"victim"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryDirectory scratch;
        const std::string root = scratch.Path();
        c.prepare(root);
        std::map<std::string, std::string> linkTexts;
        for (const std::string& link : c.links)
            linkTexts[link] = fs::read_symlink(root + "/" + link).string();
        std::map<std::string, std::set<std::string>> before;
        for (const auto& entry : fs::directory_iterator(root))
            if (entry.is_directory()) before[entry.path().string()] = EntryNames(entry.path());
        const std::string written = root + "/" + c.written;
        before[fs::path(written).parent_path().string()].insert("FILE");

        ReplaceFile(root + "/node/FILE", kNew);

        EXPECT_EQ(FileText(written), kNew);
        EXPECT_TRUE(S_ISREG(StatOf(written).st_mode));
        for (const auto& [link, text] : linkTexts) {
            EXPECT_TRUE(fs::is_symlink(root + "/" + link)) << link;
            EXPECT_EQ(fs::read_symlink(root + "/" + link).string(), text) << link;
        }
        for (const std::string& file : c.untouched)
            EXPECT_EQ(FileText(root + "/" + file), kOld) << file;
        for (const auto& [directory, names] : before)
            EXPECT_EQ(EntryNames(directory), names) << "nothing else left in " << directory;
    }
}

// A drop file that holds the caller's password comes back as closed as it went out.
TEST_F(ReplaceFileTest, TheReplacementKeepsModeOwnerAndGroup) {
    struct Case {
        mode_t mode;
        uid_t uid;
        gid_t gid;
    } cases[] = {{0600, ::geteuid(), ::getegid()},
                 {0660, 1, 1},
                 {0640, 65534, 65534},
                 {0644, ::geteuid(), 65534}};
    int needRoot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::oct << c.mode << std::dec << " " << c.uid << ":" << c.gid);
        const std::string path = Path("DOOR.SYS");
        Put(path, kOld, c.mode);
        if (::chown(path.c_str(), c.uid, c.gid) != 0) {
            ++needRoot;  // only root hands a file to another owner
            fs::remove(path);
            continue;
        }
        ReplaceFile(path, kNew);
        EXPECT_EQ(FileText(path), kNew);
        struct stat after = StatOf(path);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(after.st_uid, c.uid);
        EXPECT_EQ(after.st_gid, c.gid);
        EXPECT_EQ(EntryNames(root_.Path()), std::set<std::string>{"DOOR.SYS"});
        fs::remove(path);
    }
    if (needRoot > 0) GTEST_SKIP() << needRoot << " cases skipped: they need root for chown";
}

TEST_F(ReplaceFileTest, ANewFileIsMadeAsAnyOtherWouldBe) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ReplaceFile(Path("RUF.BUL"), kNew);
    EXPECT_EQ(FileText(Path("RUF.BUL")), kNew);
    EXPECT_EQ(ModeOf(Path("RUF.BUL")), 0644 & ~mask);
}

// Where the directory takes no new file the file is written over where it stands; where the
// file itself may not be written, nothing is.
TEST_F(ReplaceFileTest, PermissionsOfTheDirectoryAndTheFile) {
    const UserIds user = UnprivilegedUser();
    struct Case {
        const char* what;
        bool directoryOpen;
        mode_t fileMode;  // 0: no file
        int error;
        std::string left;  // the file's contents afterwards
    } cases[] = {
        {"a closed directory, a writable file", false, 0666, 0, kNew},
        {"a closed directory, no file", false, 0, errors::kPermissionDenied, ""},
        {"an open directory, a read-only file", true, 0444, errors::kPermissionDenied, kOld},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryDirectory scratch;
        ::chmod(scratch.Path().c_str(), 0755);
        const std::string directory = scratch.Path() + "/node";
        const std::string path = directory + "/DOOR.SYS";
        fs::create_directory(directory);
        if (c.fileMode != 0) Put(path, kOld, c.fileMode);
        if (c.directoryOpen) GiveTo(directory, user);
        ::chmod(directory.c_str(), c.directoryOpen ? 0755 : 0555);
        const ino_t identity = c.fileMode != 0 ? StatOf(path).st_ino : 0;
        const std::set<std::string> before = EntryNames(directory);

        int error = ReplaceInChild(path, kNew, {.user = user});
        if (error == kChildConditionsRefused) GTEST_SKIP() << "cannot run as uid " << user.uid;

        EXPECT_EQ(error, c.error);
        EXPECT_EQ(FileText(path), c.left);
        EXPECT_EQ(EntryNames(directory), before);
        if (c.fileMode != 0) {
            EXPECT_EQ(StatOf(path).st_ino, identity) << "written where it stands";
            EXPECT_EQ(ModeOf(path), c.fileMode);
        }
    }
}

// A size limit or a full disk leaves the old file whole and no temporary, whether the file
// is replaced or written over in place.
TEST_F(ReplaceFileTest, NoRoomLeavesTheOldFile) {
    const UserIds user = UnprivilegedUser();
    const std::string large(8000, 'x');
    fs::create_directory(Path("full"));
    TmpfsMount full(Path("full"), 64 * 1024);
    struct Case {
        const char* what;
        bool fullDisk;
        bool directoryOpen;
    } cases[] = {
        {"a size limit", false, true},
        {"a size limit, written in place", false, false},
        {"a full disk", true, true},
        {"a full disk, written in place", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fullDisk && !full.Mounted()) continue;
        const std::string directory = Path(c.fullDisk ? "full" : "node");
        const std::string path = directory + "/DOOR.SYS";
        fs::create_directories(directory);
        Put(path, kOld, 0666);
        ChildConditions conditions{.user = user};
        if (c.fullDisk)
            full.Fill("filler");
        else
            conditions.fileSizeLimit = large.size() - 1;
        GiveTo(directory, c.directoryOpen ? user : UserIds{::geteuid(), ::getegid()});
        ::chmod(directory.c_str(), c.directoryOpen ? 0755 : 0555);
        const std::set<std::string> before = EntryNames(directory);

        int error = ReplaceInChild(path, large, conditions);
        if (error == kChildConditionsRefused) GTEST_SKIP() << "cannot run as uid " << user.uid;

        EXPECT_EQ(error, errors::kDiskFull);
        EXPECT_EQ(FileText(path), kOld);
        EXPECT_EQ(EntryNames(directory), before);
        ::chmod(directory.c_str(), 0755);
        fs::remove(path);
        fs::remove(directory + "/filler");
    }
    if (!full.Mounted()) GTEST_SKIP() << "the full-disk cases skipped: " << full.Refusal();
}

// The error log gets a whole line or none, and is not left behind empty by a failed first.
TEST(AppendToFile, AnAppendThatDoesNotFitLeavesTheFileAsItWas) {
    const std::string line = "Gantry: ERROR #  53  in Line 30  ON 03-07-1995 AT 21:04:11\r\n";
    for (bool logThere : {true, false}) {
        SCOPED_TRACE(logThere ? "a log with a line" : "no log yet");
        TemporaryDirectory directory;
        const std::string path = directory.Path() + "/GANTRY.ERR";
        if (logThere) Put(path, line);
        pid_t child = ForkChild(
            [&] {
                try {
                    AppendToFile(path, line);
                } catch (const RunTimeError& error) {
                    return error.number;
                }
                return 0;
            },
            {.fileSizeLimit = (logThere ? line.size() : 0) + 10});
        EXPECT_EQ(WaitChild(child), errors::kDiskFull);
        EXPECT_EQ(FileText(path), logThere ? line : "");
        EXPECT_EQ(EntryNames(directory.Path()),
                  logThere ? std::set<std::string>{"GANTRY.ERR"} : std::set<std::string>{});
    }
}

}  // namespace
}  // namespace ruf::test
