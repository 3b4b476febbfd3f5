// What each BBS host needs from a new door directory: where it writes the caller's drop file
// (line 1 of RUF.CFG) and how the sysop tells it to run the door.
#pragma once

#include <optional>
#include <string>

namespace ruf {

struct BbsHost {
    const char* name;      // as --host takes it
    const char* title;     // as the sysop knows it
    const char* dropFile;  // node 1's drop file; @bbs@ is the host's own directory
    const char* steps;     // how to add the door (placeholders below)
    const char* nodes;     // what several nodes at once need
};

// The hosts --host knows, by name in any letter case.
std::optional<BbsHost> FindBbsHost(const std::string& name);
// "synchronet, enigma, wwiv or mystic", for messages; or only those that need --bbs-dir.
std::string BbsHostNames(bool onlyNeedingBbsDirectory = false);
// The host keeps its drop files under its own directory, so --bbs-dir must name it.
bool NeedsBbsDirectory(const BbsHost& host);
// Line 1 of RUF.CFG for node 1 of the host.
std::string DropFileLine(const BbsHost& host, const std::string& bbsDirectory);

struct SetupPaths {
    std::string doorDirectory;  // absolute
    std::string program;        // the ruf binary the BBS should run
    std::string dropFileLine;   // line 1 of RUF.CFG as it stands
};

// The steps for the host (nullptr: none named) with the paths filled in, a line ending in
// "\n" each.
std::string HostSteps(const BbsHost* host, const SetupPaths& paths);
std::string NodeSteps(const BbsHost* host, const SetupPaths& paths);

// The text as one word for /bin/sh: quoted when it holds anything but safe characters.
std::string ShellWord(const std::string& text);

}  // namespace ruf
