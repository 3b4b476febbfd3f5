// The Debian package the PackageBuild test made (scripts/deb.sh, as `make deb` runs it):
// its files and control fields, an unpacked root whose binary runs and finds its own
// screens, and lintian's verdict when lintian is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "support/file_text.h"
#include "support/run_command.h"
#include "support/temporary_directory.h"

namespace ruf::test {
namespace {

namespace fs = std::filesystem;

// A command's one line of output without its line end.
std::string Line(const std::string& output) {
    size_t end = output.find_last_not_of(" \n");
    return end == std::string::npos ? "" : output.substr(0, end + 1);
}

// The one .deb in the package directory, "" when the build made none.
std::string PackageFile() {
    std::string found;
    if (!fs::is_directory(RUF_PACKAGE_DIR)) return found;
    for (const auto& entry : fs::directory_iterator(RUF_PACKAGE_DIR))
        if (entry.path().extension() == ".deb") found = entry.path().string();
    return found;
}

class PackageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        package_ = PackageFile();
        if (package_.empty())
            GTEST_SKIP() << "skipped: no package in " RUF_PACKAGE_DIR
                            " (the PackageBuild test says why)";
    }
    CommandResult Run(const std::string& command) const {
        CommandResult result = RunCommand(command);
        EXPECT_EQ(result.exitCode, 0) << command << "\n" << result.output;
        return result;
    }

    std::string package_;
};

TEST_F(PackageTest, HoldsTheGamesLayoutOwnedByRoot) {
    // path -> mode and owner, as dpkg-deb -c lists them ("./usr/games/ruf").
    std::map<std::string, std::string> expected = {
        {"./usr/games/ruf", "-rwxr-xr-x root/root"},
        {"./usr/share/doc/ruf/README.md", "-rw-r--r-- root/root"},
        {"./usr/share/doc/ruf/copyright", "-rw-r--r-- root/root"},
        {"./usr/share/doc/ruf/changelog.gz", "-rw-r--r-- root/root"},
        {"./usr/share/man/man6/ruf.6.gz", "-rw-r--r-- root/root"},
    };
    for (const auto& entry : fs::directory_iterator(RUF_SOURCE_DIR "/data"))
        expected["./usr/share/games/ruf/" + entry.path().filename().string()] =
            "-rw-r--r-- root/root";

    std::map<std::string, std::string> listed;
    std::istringstream lines(Run("dpkg-deb -c '" + package_ + "'").output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string mode, owner, size, date, time, path;
        fields >> mode >> owner >> size >> date >> time >> path;
        if (mode.starts_with("d")) {
            EXPECT_EQ(mode + " " + owner, "drwxr-xr-x root/root") << path;
            continue;
        }
        listed[path] = mode + " " + owner;
    }
    EXPECT_EQ(listed, expected);
}

TEST_F(PackageTest, ControlFieldsComeFromTheBuildAndTheBinary) {
    auto field = [&](const std::string& name) {
        return Line(Run("dpkg-deb -f '" + package_ + "' " + name).output);
    };
    EXPECT_EQ(field("Package"), "ruf");
    EXPECT_EQ(field("Version"), RUF_VERSION);
    EXPECT_EQ(field("Architecture"), Line(Run("dpkg --print-architecture").output));
    EXPECT_EQ(field("Section"), "games");
    EXPECT_FALSE(field("Maintainer").empty());
    EXPECT_FALSE(field("Description").empty());
    // dpkg-shlibdeps read the libraries off the binary, with the versions its symbols need.
    const std::string depends = field("Depends");
    for (const char* library : {"libc6 (>= ", "libstdc++6 (>= "})
        EXPECT_NE(depends.find(library), std::string::npos) << depends;
    EXPECT_EQ(fs::path(package_).filename().string(),
              "ruf_" RUF_VERSION "_" + field("Architecture") + ".deb");
}

TEST_F(PackageTest, UnpackedRootRunsAndFindsItsOwnScreens) {
    TemporaryDirectory root;
    Run("dpkg -x '" + package_ + "' '" + root.Path() + "'");
    const std::string binary = root.Path() + "/usr/games/ruf";
    EXPECT_EQ(Run("'" + binary + "' --version </dev/null").output, "ruf " RUF_VERSION "\n");

    // --init finds /usr/share/games/ruf of the same root, beside the binary.
    const std::string door = root.Path() + "/door";
    Run("'" + binary + "' --init '" + door + "' </dev/null");
    for (const auto& entry : fs::directory_iterator(RUF_SOURCE_DIR "/data"))
        EXPECT_EQ(FileText(door + "/" + entry.path().filename().string()), FileText(entry.path()))
            << entry.path().filename();

    // The page and the changelog speak of this version and of the package's own paths.
    const std::string page =
        Run("gzip -dc '" + root.Path() + "/usr/share/man/man6/ruf.6.gz'").output;
    EXPECT_NE(page.find("\"ruf " RUF_VERSION "\""), std::string::npos);
    EXPECT_NE(page.find("/usr/games/ruf"), std::string::npos);
    EXPECT_NE(page.find("/usr/share/games/ruf"), std::string::npos);
    const std::string changelog =
        Run("gzip -dc '" + root.Path() + "/usr/share/doc/ruf/changelog.gz'").output;
    EXPECT_TRUE(changelog.starts_with("ruf (" RUF_VERSION ")")) << changelog;
}

TEST_F(PackageTest, LintianFindsNoErrors) {
    if (RunCommand("command -v lintian").exitCode != 0)
        GTEST_SKIP() << "skipped: lintian is not installed";
    const CommandResult lintian =
        RunCommand("lintian --fail-on error --tag-display-limit 0 '" + package_ + "'");
    EXPECT_EQ(lintian.exitCode, 0) << lintian.output;
    EXPECT_EQ(lintian.output.find("E: "), std::string::npos) << lintian.output;
}

}  // namespace
}  // namespace ruf::test
