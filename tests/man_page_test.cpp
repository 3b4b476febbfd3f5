// ruf(6) as this build makes it: man and groff format it without a warning, and its list of
// options is exactly the list `ruf --help` prints, so an option added to one is added to both.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "support/file_text.h"
#include "support/run_command.h"

namespace ruf::test {
namespace {

constexpr char kPage[] = RUF_BUILD_DIR "/ruf.6";

bool Installed(const std::string& tool) {
    return RunCommand("command -v " + tool).exitCode == 0;
}

TEST(ManPage, FormatsWithoutWarnings) {
    bool checked = false;
    if (Installed("man")) {
        // Warnings go to standard error; the page itself is thrown away.
        const CommandResult man =
            RunCommand(std::string("LC_ALL=C.UTF-8 MANWIDTH=80 man ") + "--warnings -l -P cat '" +
                       kPage + "' 2>&1 >/dev/null");
        EXPECT_EQ(man.exitCode, 0);
        EXPECT_EQ(man.output, "");
        checked = true;
    }
    if (Installed("groff")) {
        const CommandResult groff = RunCommand(std::string("groff -man -ww -z '") + kPage + "'");
        EXPECT_EQ(groff.exitCode, 0);
        EXPECT_EQ(groff.output, "");
        checked = true;
    }
    if (!checked) GTEST_SKIP() << "skipped: neither man nor groff is installed";
}

// The first word of every line of the help's option list: "  --host NAME  with --init...".
std::set<std::string> HelpOptions(const std::string& help) {
    std::set<std::string> options;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 2 && line.starts_with("  ") && line[2] != ' ')
            options.insert(line.substr(2, line.find(' ', 2) - 2));
    return options;
}

// The text of a man macro line without its macro, quotes and font escapes, "\-" as "-".
std::string PlainText(std::string line) {
    if (line.starts_with("."))
        line = line.substr(line.find(' ') == std::string::npos ? line.size() : line.find(' ') + 1);
    std::string text;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line.compare(i, 2, "\\-") == 0) {
            text += '-';
            ++i;
        } else if (line.compare(i, 2, "\\f") == 0 && i + 2 < line.size()) {
            i += 2;
        } else if (line[i] != '"') {
            text += line[i];
        }
    }
    return text;
}

// The first word of each tag in the page's OPTIONS section (the line after each .TP).
std::set<std::string> PageOptions(const std::string& page) {
    std::set<std::string> options;
    std::istringstream lines(page);
    bool inOptions = false;
    bool tagNext = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(".SH")) inOptions = line == ".SH OPTIONS";
        if (!inOptions) continue;
        if (tagNext) {
            std::string tag = PlainText(line);
            options.insert(tag.substr(0, tag.find(' ')));
        }
        tagNext = line == ".TP";
    }
    return options;
}

TEST(ManPage, ListsEveryOptionTheHelpDoes) {
    const CommandResult help = RunCommand("'" RUF_BINARY "' --help");
    ASSERT_EQ(help.exitCode, 0);
    const std::set<std::string> fromHelp = HelpOptions(help.output);
    const std::set<std::string> fromPage = PageOptions(FileText(kPage));
    // The forms the door has always had and --init's own, at the least.
    for (const char* option :
         {"CONFIG-FILE", "/FD", "LOCAL", "--init", "--host", "--bbs-dir", "--help", "--version"})
        EXPECT_TRUE(fromHelp.contains(option)) << option;
    EXPECT_EQ(fromPage, fromHelp);
}

}  // namespace
}  // namespace ruf::test
