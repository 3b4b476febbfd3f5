#include "door/host_setup.h"

#include <array>
#include <vector>

#include "platform/files.h"

namespace ruf {

namespace {

// Placeholders: @door@ the door directory, @program@ ruf's path, @drop@ line 1 of RUF.CFG,
// and @door-sh@, @program-sh@ the same two quoted for a shell.
constexpr std::array<BbsHost, 4> kHosts = {{
    {"synchronet", "Synchronet", "DOOR.SYS",
     "In SCFG: External Programs > Online Programs (Doors) > a section >\n"
     "Available Online Programs, add one with\n"
     "    Name                       Ruf\n"
     "    Internal Code              RUF\n"
     "    Start-up Directory         @door@\n"
     "    Command Line               @program@ RUF.CFG /FD\n"
     "    Multiple Concurrent Users  No\n"
     "    Native Executable          Yes\n"
     "    I/O Method                 Standard\n"
     "    BBS Drop File Type         GAP (extended) DOOR.SYS (52 lines)\n"
     "    Place Drop File In         Start-Up Directory\n"
     "Synchronet then writes DOOR.SYS into the start-up directory, where line 1\n"
     "of RUF.CFG (@drop@) finds it.\n",
     "For callers on several nodes at once, set Multiple Concurrent Users to Yes\n"
     "and Place Drop File In to Node Directory, give each node a copy of RUF.CFG\n"
     "(NODE1.CFG, NODE2.CFG, ...) whose line 1 names that node's DOOR.SYS in\n"
     "Synchronet's node directory (node1/DOOR.SYS, ...), and make the command line\n"
     "    @program@ NODE%#.CFG /FD\n"},
    {"enigma", "ENiGMA\u00bd", "@bbs@/drop/node1/DOOR.SYS",
     "In ENiGMA\u00bd's config/menus/<board>-doors.hjson, add under menus\n"
     "    doorRuf: {\n"
     "        desc: Playing Ruf\n"
     "        module: abracadabra\n"
     "        config: {\n"
     "            name: Ruf\n"
     "            dropFileType: DOOR\n"
     "            cmd: @program@\n"
     "            args: [ \"RUF.CFG\", \"/FD\" ]\n"
     "            cwd: @door@\n"
     "            io: stdio\n"
     "            encoding: cp437\n"
     "        }\n"
     "    }\n"
     "and to the submit list of doorsMainMenu the key that opens it:\n"
     "    { value: { command: \"RUF\" }, action: \"@menu:doorRuf\" }\n"
     "ENiGMA\u00bd writes node 1's DOOR.SYS to @drop@,\n"
     "named on line 1 of RUF.CFG.\n",
     "ENiGMA\u00bd gives each caller the node they are on: for a second node, copy\n"
     "RUF.CFG to NODE1.CFG, NODE2.CFG, ... with line 1 naming drop/node2/DOOR.SYS\n"
     "and so on, and make the arguments [ \"NODE{node}.CFG\", \"/FD\" ].\n"},
    {"wwiv", "WWIV", "@bbs@/e/1/temp/door.sys",
     "In WWIV, add a chain that hands the caller to the door on standard input\n"
     "and output, with the command line\n"
     "    cd @door-sh@ && exec @program-sh@ RUF.CFG /FD\n"
     "WWIV writes instance 1's door.sys to @drop@,\n"
     "named on line 1 of RUF.CFG.\n",
     "For callers on several instances at once, copy RUF.CFG to NODE1.CFG,\n"
     "NODE2.CFG, ... with line 1 naming e/2/temp/door.sys and so on, and put the\n"
     "instance number into the command line: NODE%N.CFG in place of RUF.CFG.\n"},
    {"mystic", "Mystic", "@bbs@/temp1/DOOR.SYS",
     "In Mystic, add a menu command DD (a DOOR.SYS door) whose data is\n"
     "    cd @door-sh@ && exec @program-sh@ RUF.CFG /FD\n"
     "Mystic runs it with the caller on standard input and output and writes\n"
     "node 1's DOOR.SYS to @drop@, named on line 1 of RUF.CFG.\n",
     "For callers on several nodes at once, copy RUF.CFG to NODE1.CFG,\n"
     "NODE2.CFG, ... with line 1 naming temp2/DOOR.SYS and so on, and put the\n"
     "node number into the command line's file name in place of RUF.CFG.\n"},
}};

constexpr const char* kNoHostSteps =
    "Line 1 of RUF.CFG names the drop file your BBS writes for the caller\n"
    "(@drop@ now). Have the BBS run, in @door@,\n"
    "    @program@ RUF.CFG /FD\n"
    "with the caller on standard input and output. (ruf --init DIR --host NAME\n"
    "writes line 1 for Synchronet, ENiGMA\u00bd, WWIV or Mystic.)\n";

constexpr const char* kNoHostNodes =
    "For callers on several nodes at once, give each node a copy of RUF.CFG\n"
    "(NODE1.CFG, NODE2.CFG, ...) whose line 1 names that node's drop file, and put\n"
    "the node number into the command line's file name.\n";

// The search goes on behind the inserted value, so a value that holds the placeholder itself is
// not expanded again and the loop ends. The placeholder must not be empty, since an empty one is
// found at every position.
void ReplaceAll(std::string& text, const std::string& placeholder, const std::string& value) {
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

// The closing @ is part of each placeholder, so @door@ does not match inside @door-sh@. The -sh
// forms are for the lines that a shell reads (cd ... && exec ...), the plain ones for settings and
// running text.
std::string Filled(const char* pattern, const SetupPaths& paths) {
    std::string text = pattern;
    ReplaceAll(text, "@door-sh@", ShellWord(paths.doorDirectory));
    ReplaceAll(text, "@program-sh@", ShellWord(paths.program));
    ReplaceAll(text, "@door@", paths.doorDirectory);
    ReplaceAll(text, "@program@", paths.program);
    ReplaceAll(text, "@drop@", paths.dropFileLine);
    return text;
}

}  // namespace

// Only the argument is lowered, so a name in kHosts has to be in lower case to be found. The
// result is a copy, but its pointers still lead to the table's string literals, which last for the
// whole run.
std::optional<BbsHost> FindBbsHost(const std::string& name) {
    for (const BbsHost& host : kHosts)
        if (LowerCase(name) == host.name) return host;
    return std::nullopt;
}

std::string BbsHostNames(bool onlyNeedingBbsDirectory) {
    std::vector<std::string> names;
    for (const BbsHost& host : kHosts)
        if (!onlyNeedingBbsDirectory || NeedsBbsDirectory(host)) names.push_back(host.name);
    std::string text;
    // The first name gets no joiner, the last one "or", those between a comma: enigma, wwiv or
    // mystic. Testing i == 0 first keeps a single name free of the "or".
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return text;
}

// Read off the drop file pattern itself, so a table entry needs no separate flag: DOOR.SYS gives
// false, @bbs@/temp1/DOOR.SYS gives true.
bool NeedsBbsDirectory(const BbsHost& host) {
    return std::string(host.dropFile).find("@bbs@") != std::string::npos;
}

std::string DropFileLine(const BbsHost& host, const std::string& bbsDirectory) {
    std::string line = host.dropFile;
    // Slashes at the end are dropped because the pattern brings its own: /bbs/ with
    // @bbs@/temp1/DOOR.SYS gives /bbs/temp1/DOOR.SYS. A pattern without @bbs@ comes back
    // unchanged, whatever the directory.
    std::string directory = bbsDirectory;
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    ReplaceAll(line, "@bbs@", directory);
    return line;
}

std::string HostSteps(const BbsHost* host, const SetupPaths& paths) {
    return Filled(host == nullptr ? kNoHostSteps : host->steps, paths);
}

std::string NodeSteps(const BbsHost* host, const SetupPaths& paths) {
    return Filled(host == nullptr ? kNoHostNodes : host->nodes, paths);
}

std::string ShellWord(const std::string& text) {
    // An empty text is not plain: it has to become '' or the shell would see no word at all. One
    // character outside the list, such as a space or $, gets the whole text quoted.
    bool plain = !text.empty() && text.find_first_not_of(
                                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                      "0123456789/._-+,:@%") == std::string::npos;
    if (plain) return text;
    std::string quoted = "'";
    // Inside single quotes a shell takes every character literally except the quote itself, so
    // that one closes the quotes, adds an escaped quote and opens them again: it's becomes
    // 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace ruf
