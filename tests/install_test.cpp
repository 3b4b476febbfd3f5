// The install rules staged into a DESTDIR: the binary that runs, and every file a door
// directory starts from, byte for byte, under the chosen prefix and nowhere else.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/file_text.h"
#include "support/run_command.h"
#include "support/temporary_directory.h"

namespace ruf::test {
namespace {

namespace fs = std::filesystem;

TEST(InstallTest, StagesTheBinaryAndTheDoorFilesUnderDestdirAndPrefix) {
    TemporaryDirectory stage;
    const CommandResult install =
        RunCommand("DESTDIR='" + stage.Path() +
                   "' '" RUF_CMAKE_COMMAND "' --install '" RUF_BUILD_DIR "' --prefix /opt/bbs");
    ASSERT_EQ(install.exitCode, 0) << install.output;

    const fs::path root = fs::path(stage.Path()) / "opt/bbs";
    const fs::path binary = root / "bin/ruf";
    ASSERT_TRUE(fs::is_regular_file(binary));
    EXPECT_NE(fs::status(binary).permissions() & fs::perms::owner_exec, fs::perms::none);
    const CommandResult version = RunCommand("'" + binary.string() + "' --version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "ruf " RUF_VERSION "\n");

    int dataFiles = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(RUF_SOURCE_DIR "/data")) {
        const fs::path installed = root / "share/ruf" / entry.path().filename();
        SCOPED_TRACE(installed.string());
        ASSERT_TRUE(fs::is_regular_file(installed));
        EXPECT_EQ(FileText(installed), FileText(entry.path()));
        ++dataFiles;
    }
    EXPECT_GT(dataFiles, 0);
    EXPECT_TRUE(fs::is_regular_file(root / "share/doc/ruf/README.md"));

    // Everything went below the prefix.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(stage.Path())) {
        const std::string path = entry.path().string();
        EXPECT_TRUE(path.starts_with(root.string()) || root.string().starts_with(path)) << path;
    }
}

}  // namespace
}  // namespace ruf::test
