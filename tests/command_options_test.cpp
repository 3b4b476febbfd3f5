// ruf's own options taken out of the command line wherever they stand, the rest left to the
// door in order, and options that cannot be used refused with a reason.
#include "platform/command_options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/case_name.h"

namespace ruf {
namespace {

using Words = std::vector<std::string>;

// The defaults are the values expected when an option is absent, so a row stops at the last field
// it changes. Rows are filled by position: one that sets telnet must first spell out the socket,
// host, port and path, and a field added in the middle would shift the values of the rows below.
struct OptionsCase {
    const char* name;
    Words arguments;
    Words doorWords;
    std::optional<int> socketFd = std::nullopt;
    std::string connectHost = "";
    int connectPort = 0;
    std::string unixPath = "";
    TelnetChoice telnet = TelnetChoice::kByHost;
    CallerCharset charset = CallerCharset::kProbed;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// OptionsCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const OptionsCase& test, std::ostream* out) {
    *out << test.name;
}

// Descriptor 0 is a real one, which is why socketFd is an optional and not a number with a special
// value. In the IPv6 row the brackets only part the address from the port: "[::1]:65535" gives the
// host "::1" and the highest port there is.
const OptionsCase kCases[] = {
    {"none", {"RUF.CFG", "/FD"}, {"RUF.CFG", "/FD"}},
    {"socket before", {"--socket", "5", "RUF.CFG"}, {"RUF.CFG"}, 5},
    {"socket after", {"RUF.CFG", "--socket", "5"}, {"RUF.CFG"}, 5},
    {"socket zero", {"RUF.CFG", "--socket", "0"}, {"RUF.CFG"}, 0},
    {"raw", {"--raw", "RUF.CFG", "--socket", "12"}, {"RUF.CFG"}, 12, "", 0, "", TelnetChoice::kOff},
    {"telnet",
     {"RUF.CFG", "--telnet", "--socket", "3"},
     {"RUF.CFG"},
     3,
     "",
     0,
     "",
     TelnetChoice::kOn},
    {"connect",
     {"--connect", "127.0.0.1:2323", "RUF.CFG"},
     {"RUF.CFG"},
     std::nullopt,
     "127.0.0.1",
     2323},
    {"connect by name",
     {"RUF.CFG", "--connect", "localhost:1"},
     {"RUF.CFG"},
     std::nullopt,
     "localhost",
     1},
    {"connect to IPv6",
     {"RUF.CFG", "--connect", "[::1]:65535"},
     {"RUF.CFG"},
     std::nullopt,
     "::1",
     65535},
    {"unix",
     {"/bbs/RUF.CFG", "--unix", "/run/bbs/node 1.sock", "LOCAL"},
     {"/bbs/RUF.CFG", "LOCAL"},
     std::nullopt,
     "",
     0,
     "/run/bbs/node 1.sock"},
    {"utf8",
     {"--utf8", "RUF.CFG", "/FD"},
     {"RUF.CFG", "/FD"},
     std::nullopt,
     "",
     0,
     "",
     TelnetChoice::kByHost,
     CallerCharset::kUtf8},
    {"cp437",
     {"RUF.CFG", "/FD", "--cp437"},
     {"RUF.CFG", "/FD"},
     std::nullopt,
     "",
     0,
     "",
     TelnetChoice::kByHost,
     CallerCharset::kCp437},
    {"an option's value is the next word, whatever it looks like",
     {"--unix", "--raw", "RUF.CFG"},
     {"RUF.CFG"},
     std::nullopt,
     "",
     0,
     "--raw"},
    {"a configuration file named like an option",
     {"--helpful.cfg", "/FD"},
     {"--helpful.cfg", "/FD"}},
};

class CommandOptionsCases : public ::testing::TestWithParam<OptionsCase> {};

// Every field is compared in every row, so a row also proves that its options leave the other
// settings at their defaults.
TEST_P(CommandOptionsCases, AreTakenOutWhereverTheyStand) {
    const OptionsCase& test = GetParam();
    CommandOptions options = ParseCommandOptions(test.arguments);
    EXPECT_EQ(options.error, "");
    EXPECT_EQ(options.doorWords, test.doorWords);
    EXPECT_EQ(options.socketFd, test.socketFd);
    EXPECT_EQ(options.connectHost, test.connectHost);
    EXPECT_EQ(options.connectPort, test.connectPort);
    EXPECT_EQ(options.unixPath, test.unixPath);
    EXPECT_EQ(options.telnet, test.telnet);
    EXPECT_EQ(options.charset, test.charset);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandOptionsCases, ::testing::ValuesIn(kCases), test::kCaseName);

// The rows cover a missing value, a descriptor that is no number, is negative or is too big for an
// int, and ports outside 1 to 65535. An empty path counts as no path, and two connections are
// refused even when both are of the same kind.
TEST(CommandOptions, ThoseThatCannotBeUsedAreRefusedWithTheReason) {
    struct Case {
        Words arguments;
        std::string reason;  // a part of the message
    } cases[] = {
        {{"RUF.CFG", "--socket"}, "--socket needs"},
        {{"RUF.CFG", "--socket", "five"}, "--socket five"},
        {{"RUF.CFG", "--socket", "-1"}, "--socket -1"},
        {{"RUF.CFG", "--socket", "99999999999"}, "--socket 99999999999"},
        {{"--connect"}, "--connect needs"},
        {{"--connect", "localhost"}, "not HOST:PORT"},
        {{"--connect", "localhost:0"}, "not HOST:PORT"},
        {{"--connect", "localhost:65536"}, "not HOST:PORT"},
        {{"--connect", ":23"}, "not HOST:PORT"},
        {{"--connect", "localhost:2x"}, "not HOST:PORT"},
        {{"RUF.CFG", "--unix"}, "--unix needs"},
        {{"--unix", ""}, "--unix needs"},
        {{"--socket", "4", "--connect", "h:1"}, "one connection"},
        {{"--unix", "/a", "--unix", "/b"}, "one connection"},
        {{"--raw", "--telnet"}, "--raw and --telnet"},
        {{"--cp437", "RUF.CFG", "--utf8"}, "--utf8 and --cp437"},
    };
    for (const Case& c : cases) {
        std::string joined;
        // The brackets keep an empty word visible: the row with the empty path is reported as
        // [--unix][].
        for (const std::string& word : c.arguments) joined += "[" + word + "]";
        CommandOptions options = ParseCommandOptions(c.arguments);
        // Only a part of the message is looked for, so the wording around it may change. An empty
        // error fails as well, since no reason in the table is empty.
        EXPECT_NE(options.error.find(c.reason), std::string::npos)
            << joined << " gave: " << options.error;
    }
}

}  // namespace
}  // namespace ruf
