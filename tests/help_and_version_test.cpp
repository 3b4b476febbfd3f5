// The real binary asked what it is: usage and version on standard output, exit 0, and no
// door started (nothing written in the working directory, no configuration file looked for).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_command.h"
#include "support/temporary_directory.h"

namespace ruf::test {
namespace {

class HelpAndVersionTest : public ::testing::Test {
  protected:
    CommandResult Ruf(const std::string& arguments) const {
        return RunCommand("cd '" + directory_.Path() + "' && '" RUF_BINARY "' " + arguments +
                          " </dev/null");
    }
    bool DirectoryEmpty() const { return std::filesystem::is_empty(directory_.Path()); }

    TemporaryDirectory directory_;
};

TEST_F(HelpAndVersionTest, AnswersAndExitsWithoutStartingTheDoor) {
    struct Case {
        const char* arguments;
        const char* expected;
    };
    const Case cases[] = {
        {"--version", "ruf " RUF_VERSION "\n"},
        {"--help", "Usage: ruf CONFIG-FILE [/FD]\n"},
        {"--help /FD", "Usage: ruf CONFIG-FILE [/FD]\n"},
        {"--version LOCAL", "ruf " RUF_VERSION "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CommandResult run = Ruf(c.arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.output.starts_with(c.expected)) << run.output;
        EXPECT_TRUE(DirectoryEmpty());
    }
}

TEST_F(HelpAndVersionTest, UsageNamesEveryWayToStart) {
    const CommandResult run = Ruf("--help");
    for (const char* word : {"CONFIG-FILE", "/FD", "LOCAL", "RUF_COMn", "/dev/ttyS", "--socket N",
                             "--connect HOST:PORT", "--unix PATH", "--raw", "--telnet", "--utf8",
                             "--cp437", "DOOR32.SYS"})
        EXPECT_NE(run.output.find(word), std::string::npos) << word;
}

// Only the whole first argument asks: a configuration file that merely starts with dashes
// is opened as one, and its absence is an error in GANTRY.ERR, not the usage text.
TEST_F(HelpAndVersionTest, AnythingElseStartsTheDoor) {
    const CommandResult run = Ruf("--helpful.cfg /FD");
    EXPECT_EQ(run.output.find("Usage:"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(directory_.Path() + "/GANTRY.ERR"));
}

}  // namespace
}  // namespace ruf::test
