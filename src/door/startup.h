#pragma once

#include <string>

#include "door/config_file.h"

namespace ruf {

// Command line, configuration file, drop file, status line and port.
void DoorStart(ConfigFile& configFile);
// Asks the caller's terminal for ANSI.
void ProbeTerminal();
int MakeAttribute(int fg, int bg);
// In a local session, the configuration file named before LOCAL (if there is one) is opened
// past the framework's lines, so the game can read its own settings from it.
void OpenLocalConfigFile(ConfigFile& configFile);
// The command line as given, in upper case (the "LOCAL" test reads it whole).
const std::string& FullCommandLine();
// LOCAL stands on the command line as a word of its own.
bool IsLocalCommandLine();

}  // namespace ruf
