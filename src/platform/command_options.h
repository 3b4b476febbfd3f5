// ruf's own options on the command line, taken out before the door reads the rest as a BBS
// hands it over (the configuration file first, LOCAL, /FD). They may stand before or after
// the configuration file's name; a value is the next word.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace ruf {

struct CommandOptions {
    std::vector<std::string> doorWords;  // everything else, in order
    std::optional<int> socketFd;         // --socket N
    std::string connectHost;             // --connect HOST:PORT ([v6 address]:PORT too)
    int connectPort = 0;
    std::string unixPath;  // --unix PATH
    TelnetChoice telnet = TelnetChoice::kByHost;
    CallerCharset charset = CallerCharset::kProbed;
    std::string error;  // what is wrong with the options; empty when they are sound
};

CommandOptions ParseCommandOptions(const std::vector<std::string>& arguments);

}  // namespace ruf
