#pragma once

namespace ruf {

// Command line, configuration file, drop file, status line and port.
void DoorStart();
// Asks the caller's terminal for ANSI.
void ProbeTerminal();
int MakeAttribute(int fg, int bg);
// The configuration file DoorStart left open: the next comma-or-line separated field.
// Throws "Input Past End" when the file has no more fields; in local mode without a
// configuration file, returns fallback.
std::string ReadConfigField();
bool ConfigFileOpen();

}  // namespace ruf
