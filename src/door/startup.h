#pragma once

#include <string>

#include "door/config_file.h"

namespace ruf {

struct DoorSession;

// Command line, configuration file, drop file, status line and port.
void DoorStart(DoorSession& session, ConfigFile& configFile);
// Asks the caller's terminal for ANSI.
void ProbeTerminal(DoorSession& session);
int MakeAttribute(int fg, int bg);
// In a local session, the configuration file named before LOCAL (if there is one) is opened
// past the framework's lines, so the game can read its own settings from it.
void OpenLocalConfigFile(DoorSession& session, ConfigFile& configFile);
// The command line as given, in upper case (the "LOCAL" test reads it whole).
const std::string& FullCommandLine(DoorSession& session);
// LOCAL stands on the command line as a word of its own.
bool IsLocalCommandLine(DoorSession& session);

}  // namespace ruf
