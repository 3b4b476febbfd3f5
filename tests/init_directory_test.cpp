// "ruf --init" from a staged install, as a sysop runs it after the package or make install:
// the door directory it makes, the files it never touches, each host's drop-file line, the
// refusals that leave everything as it was, and a local game started in the result.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/files.h"
#include "pty_caller.h"
#include "support/door_run.h"
#include "support/file_text.h"
#include "support/run_command.h"
#include "support/staged_install.h"
#include "support/temporary_directory.h"

namespace ruf::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every entry under a directory with its bytes ("/" for a directory), to compare before
// and after a refusal.
std::map<std::string, std::string> Tree(const std::string& root) {
    // The map sorts by path, so two trees compare equal whatever order the iterator gave. The root
    // itself, modes and times take no part in the comparison.
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        tree[entry.path().string()] = entry.is_directory() ? "/" : FileText(entry.path());
    return tree;
}

void WriteFile(const std::string& directory, const std::string& name, const std::string& contents) {
    // Binary mode keeps CR LF as given, and the temporary stream closes at the end of the
    // statement, so the contents are written out before a command runs.
    std::ofstream(directory + "/" + name, std::ios::binary) << contents;
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

unsigned ModeOf(const std::string& path) {
    struct stat info {};
    // The mask 07777 keeps the set-group-ID bit beside the permissions. A path that stat cannot
    // read gives 0, which equals none of the modes the tests expect.
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class InitDirectoryTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp skips the test body, so a broken install is reported with its own
    // output and not through later checks.
    void SetUp() override { ASSERT_EQ(install_.Result().exitCode, 0) << install_.Result().output; }

    // Runs in the scratch directory, so relative names land there. The arguments go to the shell
    // as they are: a name with a space needs its own quotes. Input is empty, so a command that
    // asked a question would read end of file.
    CommandResult Init(const std::string& arguments) const {
        return RunCommand("cd '" + scratch_.Path() + "' && '" + install_.Binary() + "' --init " +
                          arguments + " </dev/null");
    }
    std::string Scratch(const std::string& name) const { return scratch_.Path() + "/" + name; }
    // Reads the source tree, not the staged copy, so a file damaged by the install step shows up
    // as a difference too.
    static std::string Sample(const std::string& name) {
        return FileText(RUF_SOURCE_DIR "/data/" + name);
    }

    StagedInstall install_;
    TemporaryDirectory scratch_;
};

TEST_F(InitDirectoryTest, MakesTheDoorDirectoryFromTheInstalledFiles) {
    // The path has a space in it and two parents that do not exist yet, so both the quoting in the
    // report and the making of parents are tried.
    const std::string door = Scratch("bbs/door games/ruf");
    const CommandResult run = Init("'bbs/door games/ruf'");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    int files = 0;
    for (const auto& entry : fs::directory_iterator(RUF_SOURCE_DIR "/data")) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        EXPECT_EQ(FileText(door + "/" + name), FileText(entry.path()));
        EXPECT_EQ(ModeOf(door + "/" + name), 0664u);
        ++files;
    }
    // Each sample file was compared above, so an equal count means that nothing else was put in
    // the directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(door), fs::directory_iterator()), files);
    // The missing parents are made too, group-writable and passing their group on.
    for (const std::string& directory : {Scratch("bbs"), Scratch("bbs/door games"), door})
        EXPECT_EQ(ModeOf(directory), 02775u) << directory;

    // The report names the absolute directory, and the commands with it filled in and
    // quoted for the shell.
    const std::string quoted = "'" + door + "'";
    EXPECT_NE(run.output.find("made the door directory " + door + "\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("cd " + quoted + " && " + install_.Binary() + " RUF.CFG LOCAL\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(install_.Binary() + " RUF.CFG /FD"), std::string::npos);
    EXPECT_NE(run.output.find(FirstLine(Sample("RUF.CFG"))), std::string::npos);
    EXPECT_NE(run.output.find("chown -R BBSUSER: " + quoted + "\n"), std::string::npos);
}

TEST_F(InitDirectoryTest, LeavesWhatIsThereAndNamesIt) {
    const std::string door = Scratch("ruf");
    fs::create_directory(door);
    WriteFile(door, "RUF.CFG", "/sysop/own/DOOR.SYS\r\nMy Board\r\n");
    WriteFile(door, "INTRO.RUF", "the sysop's own introduction");
    WriteFile(door, "USER.RUF", "a month of players");
    const auto before = Tree(door);

    const CommandResult run = Init(door + " --host synchronet");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Only the entries that were there before are compared here. New files are expected beside
    // them, and INSTR1.RUF stands for those below.
    for (const auto& [path, contents] : before) EXPECT_EQ(FileText(path), contents) << path;
    EXPECT_EQ(FileText(door + "/INSTR1.RUF"), Sample("INSTR1.RUF"));
    EXPECT_NE(run.output.find("added to the door directory " + door), std::string::npos);
    // The match runs from the heading to the newline, so the list is exact: USER.RUF was there too
    // and is kept, but is not named.
    EXPECT_NE(run.output.find("left as they were: INTRO.RUF RUF.CFG\n"), std::string::npos)
        << run.output;
    // The kept configuration is not rewritten for the host; the sysop is told the line.
    EXPECT_NE(run.output.find("its line 1 should be\n        DOOR.SYS"), std::string::npos)
        << run.output;

    // Again on the finished directory: nothing to do, nothing changed.
    const auto finished = Tree(door);
    const CommandResult again = Init(door);
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find("nothing to add to " + door), std::string::npos) << again.output;
    EXPECT_EQ(Tree(door), finished);
}

TEST_F(InitDirectoryTest, HostWritesItsDropFileOnLineOne) {
    const std::string bbs = Scratch("bbs");
    fs::create_directory(bbs);
    struct Case {
        std::string arguments;
        std::string lineOne;
        std::string step;  // a line of the host's own configuration in the report
    };
    // The cases vary more than the host: a name in capitals, a --bbs-dir whose final slash must
    // not be doubled, a relative one that has to come out absolute, and the two options in either
    // order.
    const Case cases[] = {
        {"--host synchronet", "DOOR.SYS", "Place Drop File In         Start-Up Directory"},
        {"--host enigma --bbs-dir " + bbs, bbs + "/drop/node1/DOOR.SYS", "cwd: "},
        {"--host WWIV --bbs-dir " + bbs + "/", bbs + "/e/1/temp/door.sys", "cd "},
        {"--bbs-dir bbs --host mystic", bbs + "/temp1/DOOR.SYS", "menu command DD"},
    };
    const std::vector<std::string> sample = SplitLines(Sample("RUF.CFG"));
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // Each case gets a new directory, because a RUF.CFG that is already there is kept and
        // would still hold the previous host's line.
        const std::string door = Scratch("door" + std::to_string(++number));
        const CommandResult run = Init(door + " " + c.arguments);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::string configuration = FileText(door + "/RUF.CFG");
        std::vector<std::string> lines = SplitLines(configuration);
        // Has to stop the test on a mismatch, as the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(lines.size(), sample.size());
        EXPECT_EQ(lines[0], c.lineOne);
        for (size_t i = 1; i < lines.size(); ++i)
            EXPECT_EQ(lines[i], sample[i]) << "line " << i + 1;
        // SplitLines gives the lines without their ends, so CR LF is looked for in the raw text.
        EXPECT_NE(configuration.find(c.lineOne + "\r\n"), std::string::npos) << "CR LF kept";
        EXPECT_NE(run.output.find(c.step), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(door), std::string::npos);
    }
}

TEST_F(InitDirectoryTest, RefusesBadInputAndLeavesEverythingAsItWas) {
    // Here afile is a file where a directory is wanted, and blocked/INSTR2.RUF a directory where a
    // file is wanted. The directory blocked also serves as an existing --bbs-dir, so those cases
    // fail for their own reason.
    WriteFile(scratch_.Path(), "afile", "in the way");
    fs::create_directories(Scratch("blocked/INSTR2.RUF"));
    struct Case {
        std::string arguments;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {"", 2, "name the door directory to make"},
        {"door --host", 2, "--host needs a value"},
        {"door --host pcboard", 2, "no host is called 'pcboard'"},
        {"door --host enigma", 2, "BBSDIR/drop/node1/DOOR.SYS: name its directory with --bbs-dir"},
        {"door --bbs-dir blocked", 2, "--bbs-dir is used only with"},
        {"door --host wwiv --bbs-dir nowhere", 2, "nowhere is not a directory"},
        {"door --host mystic --host mystic --bbs-dir blocked", 2, "--host is given twice"},
        {"door other", 2, "one door directory at a time"},
        {"door --force", 2, "unknown option --force"},
        {"afile", 1, Scratch("afile") + " is in the way: it is not a directory"},
        {"afile/door", 1, Scratch("afile") + " is in the way: it is not a directory"},
        {"blocked", 1, Scratch("blocked/INSTR2.RUF") + " is in the way: it is not a file"},
    };
    // Taken once, after the obstacles are in place, so anything a case leaves behind shows. For
    // "blocked" it also proves that no other sample file was left beside INSTR2.RUF.
    const auto before = Tree(scratch_.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CommandResult run = Init(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_TRUE(run.output.starts_with("ruf --init: ")) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        // Both sides are truth values: the usage text must come with code 2, a command line that
        // is refused, and must be absent with code 1, an obstacle on the disk.
        EXPECT_EQ(run.output.find("Usage:") != std::string::npos, c.exitCode == 2);
        EXPECT_EQ(run.output.find("Next steps"), std::string::npos);
        EXPECT_EQ(Tree(scratch_.Path()), before);
    }
}

// A file-size limit stops the copy half-way: what was made is taken back, and a directory
// that was there keeps only what it had.
TEST_F(InitDirectoryTest, FailureHalfWayLeavesNothingBehind) {
    fs::create_directory(Scratch("existing"));
    WriteFile(Scratch("existing"), "USER.RUF", "a month of players");
    const auto before = Tree(scratch_.Path());
    // The first path must vanish together with the parent made for it, while the second must stay
    // with only USER.RUF in it. Both names reach bash as $0 and $1, so the inner script sees them
    // whole, and exec hands the limit on to the program.
    for (const std::string& door : {Scratch("new/ruf"), Scratch("existing")}) {
        SCOPED_TRACE(door);
        // 2 KiB: the first screen (1113 bytes) fits, the next (3022 bytes) does not.
        const CommandResult run = RunCommand(
            "cd '" + scratch_.Path() + "' && bash -c 'ulimit -f 2 && exec \"$0\" --init \"$1\"' '" +
            install_.Binary() + "' '" + door + "' </dev/null");
        // Passing the limit raises SIGXFSZ, which kills a process by default. Exit code 1 with a
        // message shows that the write came back as an error instead, leaving the program able to
        // clean up.
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("cannot write " + door + "/INSTR1.RUF: File too large"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(Tree(scratch_.Path()), before);
    }
}

// Without write permission nothing is made. Root may write anywhere, so as root the command
// runs as nobody.
TEST_F(InitDirectoryTest, RefusesADirectoryItMayNotWrite) {
    std::string asOther;
    if (::geteuid() == 0) {
        if (RunCommand("command -v setpriv").exitCode != 0)
            GTEST_SKIP() << "skipped: running as root and setpriv is not installed";
        asOther = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
        // The user nobody has to pass through both directories to reach the binary and the target,
        // or the command would be refused before it came to the locked one.
        fs::permissions(install_.Stage(), fs::perms(0755));
        fs::permissions(scratch_.Path(), fs::perms(0755));
    }
    fs::create_directory(Scratch("locked"));
    // Mode 0555 allows listing and entering but no new entries, so Tree can still read the
    // directory.
    fs::permissions(Scratch("locked"), fs::perms(0555));
    const auto before = Tree(scratch_.Path());
    struct Case {
        std::string door;
        std::string message;
    };
    // The first case has to make a directory inside locked; the second finds its directory there
    // but may not put files in it, which has a message of its own.
    const Case cases[] = {
        {Scratch("locked/ruf"), "cannot make " + Scratch("locked/ruf") + " in " +
                                    Scratch("locked") + ": Permission denied"},
        {Scratch("locked"), "cannot write in " + Scratch("locked") + ": Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.door);
        // Init is not used because asOther must stand in front of the binary. The door path is
        // absolute, so no cd is needed.
        const CommandResult run =
            RunCommand(asOther + "'" + install_.Binary() + "' --init '" + c.door + "' </dev/null");
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("ruf --init: " + c.message), std::string::npos) << run.output;
        EXPECT_EQ(Tree(scratch_.Path()), before);
    }
    // Gives write permission back, without which an ordinary user could delete nothing that a
    // failed case had left inside.
    fs::permissions(Scratch("locked"), fs::perms(0755));
}

// The first command the report gives, run as printed, starts a game in the new directory.
TEST_F(InitDirectoryTest, LocalGameStartsInTheNewDirectory) {
    const std::string door = Scratch("my doors/ruf");
    const CommandResult init = Init("'" + door + "'");
    ASSERT_EQ(init.exitCode, 0) << init.output;
    const std::string intro = "Try the door at this terminal:\n";
    const size_t at = init.output.find(intro);
    ASSERT_NE(at, std::string::npos) << init.output;
    // The command is the line after the heading, without its indentation and its newline.
    const size_t from = init.output.find_first_not_of(' ', at + intro.size());
    const std::string command = init.output.substr(from, init.output.find('\n', from) - from);
    ASSERT_TRUE(command.ends_with(" RUF.CFG LOCAL")) << command;

    driver::CallerOptions options;
    // The printed command holds a cd, quotes and &&, so it takes a shell to run it. It starts in
    // the scratch directory, and only its own cd brings the game to the door directory.
    options.binary = "/bin/sh";
    options.args = {"-c", command};
    options.workingDirectory = scratch_.Path();
    // A fixed deal: a first card that asks for a colour would stop short of the prompt.
    options.environment = {{"RUF_SEED", "1995"}};
    driver::PtyCaller terminal(options);
    ASSERT_TRUE(terminal.WaitForText("Running on", 20000)) << ScreenDump(terminal);
    terminal.Send("\r");
    ASSERT_TRUE(terminal.WaitForText("Enter Command", 30000)) << ScreenDump(terminal);
    EXPECT_FALSE(fs::exists(door + "/GANTRY.ERR")) << FileText(door + "/GANTRY.ERR");
    // The report of kept files above does not count USER.RUF among the installed ones, so finding
    // it here shows that the game itself wrote in the new directory.
    EXPECT_TRUE(fs::exists(door + "/USER.RUF"));
}

}  // namespace
}  // namespace ruf::test
