/*
 * Answers --help and --version from text fixed at build time. HelpOrVersionText looks only at the
 * first argument and returns the text instead of printing it, so printing and ending the program
 * are left to its caller. An empty result means there is nothing to answer.
 */
#include "door/help_and_version.h"

#include <string_view>

namespace ruf {

namespace {

// Neighbouring literals are joined into one string at compile time, so each line of the text needs
// its own newline escape. The host names are written out by hand: an entry added to kHosts does
// not show here until this text is changed as well.
constexpr std::string_view kUsage =
    "Usage: ruf CONFIG-FILE [/FD]\n"
    "       ruf CONFIG-FILE [--socket N | --connect HOST:PORT | --unix PATH]\n"
    "           [--raw | --telnet] [--utf8 | --cp437]\n"
    "       ruf [CONFIG-FILE] LOCAL\n"
    "       ruf --init DIR [--host synchronet|enigma|wwiv|mystic] [--bbs-dir BBSDIR]\n"
    "       ruf --help | --version\n"
    "\n"
    "A card game door for one caller at a time. Start it in the door's directory: it reads\n"
    "its screens there and keeps USER.RUF, HOF.RUF, RUF.BUL, the bulletins RUF.BLT and\n"
    "RUFG.BLT, and the error log GANTRY.ERR there.\n"
    "\n"
    "  CONFIG-FILE       the door's configuration file (for example RUF.CFG): the drop\n"
    "                    file's path, the BBS name, the sysop's first and last name, then\n"
    "                    the game's settings\n"
    "  /FD               the caller's connection is standard input and output, as a BBS\n"
    "                    that runs native doors hands it over\n"
    "  LOCAL             a local game at this terminal, with no drop file and no caller's\n"
    "                    line\n"
    "  --socket N        the caller's connection is the socket the BBS left open as\n"
    "                    descriptor N (telnet on it unless DOOR32.SYS names Synchronet)\n"
    "  --connect HOST:PORT\n"
    "                    connect to the BBS, which listens there for the door (no telnet)\n"
    "  --unix PATH       connect to the BBS's UNIX socket at PATH (no telnet)\n"
    "  --raw             no telnet on the caller's socket\n"
    "  --telnet          telnet on the caller's socket, whatever the BBS\n"
    "  --utf8            the caller's terminal speaks UTF-8 (without asking it)\n"
    "  --cp437           the caller's terminal shows the PC character set (without asking\n"
    "                    it)\n"
    "  --init DIR        make a door directory: the installed screens and a sample RUF.CFG\n"
    "                    copied into DIR (made when missing), every file already there\n"
    "                    left as it is; then the next steps are printed\n"
    "  --host NAME       with --init: line 1 of RUF.CFG names the drop file that BBS\n"
    "                    writes (synchronet, enigma, wwiv or mystic)\n"
    "  --bbs-dir BBSDIR  with --init --host enigma, wwiv or mystic: the BBS's own\n"
    "                    directory, under which it writes the drop files\n"
    "  --help            this text\n"
    "  --version         the version\n"
    "\n"
    "Without /FD, LOCAL or a socket, the drop file's port names the caller's line: a socket\n"
    "on line 2 of DOOR32.SYS, else a serial line: COMn is the device in the environment\n"
    "variable RUF_COMn, else /dev/ttyS(n-1).\n"
    "The words LOCAL and /FD may stand anywhere after the configuration file, in any case;\n"
    "the options may stand before or after it, each value as the next word. An option that\n"
    "cannot be used, or a connection that cannot be made, ends ruf with exit code 2 and the\n"
    "reason on standard error, before anything is read or written.\n"
    "More in the manual: man 6 ruf.\n";

}  // namespace

std::optional<std::string> HelpOrVersionText(int argc, char** argv) {
    // argv[1] is read only when there is a first argument: with argc 1 it is a null pointer, from
    // which no string_view may be made.
    if (argc < 2) return std::nullopt;
    // As a string_view the word is compared by its characters; two char pointers would be compared
    // by address. The match is exact, so --HELP gives nothing, and neither does ruf RUF.CFG
    // --help, where the word stands second.
    const std::string_view first = argv[1];
    if (first == "--help") return std::string(kUsage);
    // RUF_VERSION has to be a macro that expands to a string literal, since it is joined to the
    // literals on both sides at compile time.
    if (first == "--version") return "ruf " RUF_VERSION "\n";
    return std::nullopt;
}

}  // namespace ruf
