#include "platform/real_platform.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/local_terminal.h"
#include "platform/posix_platform.h"
#include "platform/signals.h"
#include "platform/stdio_line.h"

namespace ruf {

namespace {

void RestoreTtysFromSignal() {
    RestoreTerminalsFromSignal();
    RestoreStdioTtyFromSignal();
}

// /FD as a word of its own, as start-up reads it: "/bbs/fdoors/RUF.CFG" asks for no /FD.
bool AsksForBbsConnection(const std::string& commandLine) {
    return HasWord(UpperCase(commandLine), "/FD");
}

// The sysop's terminal exists only where the tty is not the caller's line: never under /FD,
// and only when the door runs on a tty.
std::unique_ptr<LocalTerminal> OpenSysopTerminal(const std::string& commandLine) {
    if (AsksForBbsConnection(commandLine)) return nullptr;
    if (!isatty(0) || !isatty(1)) return nullptr;
    int fd = fcntl(0, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    auto terminal = LocalTerminal::Open(fd);
    if (terminal == nullptr) close(fd);
    return terminal;
}

}  // namespace

std::unique_ptr<Platform> MakeRealPlatform(int argc, char** argv) {
    // Handlers first, so a crash while the terminal is raw still gives the tty back.
    InstallSignalHandlers(&RestoreTtysFromSignal);
    std::string commandLine = JoinArguments(argc, argv);
    auto terminal = OpenSysopTerminal(commandLine);
    return std::make_unique<PosixPlatform>(std::move(commandLine), std::move(terminal));
}

}  // namespace ruf
