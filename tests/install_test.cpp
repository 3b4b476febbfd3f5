// The install rules staged into a DESTDIR: the binary that runs, every file a door directory
// starts from byte for byte, the man page and the documents, under the chosen prefix and
// nowhere else.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/file_text.h"
#include "support/run_command.h"
#include "support/staged_install.h"

namespace ruf::test {
namespace {

namespace fs = std::filesystem;

TEST(InstallTest, StagesTheBinaryAndTheDoorFilesUnderDestdirAndPrefix) {
    StagedInstall install("/opt/bbs");
    ASSERT_EQ(install.Result().exitCode, 0) << install.Result().output;

    const fs::path root = install.Root();
    const fs::path binary = install.Binary();
    ASSERT_TRUE(fs::is_regular_file(binary));
    EXPECT_NE(fs::status(binary).permissions() & fs::perms::owner_exec, fs::perms::none);
    const CommandResult version = RunCommand("'" + binary.string() + "' --version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "ruf " RUF_VERSION "\n");

    int dataFiles = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(RUF_SOURCE_DIR "/data")) {
        const fs::path installed = fs::path(install.DataDirectory()) / entry.path().filename();
        SCOPED_TRACE(installed.string());
        ASSERT_TRUE(fs::is_regular_file(installed));
        EXPECT_EQ(FileText(installed), FileText(entry.path()));
        ++dataFiles;
    }
    EXPECT_GT(dataFiles, 0);
    for (const char* document : {"share/doc/ruf/README.md", "share/doc/ruf/copyright",
                                 "share/doc/ruf/changelog.gz", "share/man/man6/ruf.6.gz"})
        EXPECT_TRUE(fs::is_regular_file(root / document)) << document;
    // The page installed is the page this build made.
    EXPECT_EQ(RunCommand("gzip -dc '" + (root / "share/man/man6/ruf.6.gz").string() + "'").output,
              FileText(RUF_BUILD_DIR "/ruf.6"));

    // Everything went below the prefix.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(install.Stage())) {
        const std::string path = entry.path().string();
        EXPECT_TRUE(path.starts_with(root.string()) || root.string().starts_with(path)) << path;
    }
}

}  // namespace
}  // namespace ruf::test
