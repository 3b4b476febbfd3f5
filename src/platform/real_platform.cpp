#include "platform/real_platform.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/connect_back.h"
#include "platform/files.h"
#include "platform/posix_platform.h"
#include "platform/signals.h"
#include "platform/socket_line.h"
#include "platform/stdio_line.h"
#include "platform/sysop_tty.h"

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
std::unique_ptr<SysopTty> OpenSysopTerminal(const std::string& commandLine) {
    if (AsksForBbsConnection(commandLine)) return nullptr;
    if (!isatty(0) || !isatty(1)) return nullptr;
    int fd = fcntl(0, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    auto terminal = SysopTty::Open(fd);
    if (terminal == nullptr) close(fd);
    return terminal;
}

// The connection the options name: a socket the host handed over, or one made to the host
// now. A connection the door makes carries no telnet unless --telnet says it does.
std::optional<CallerConnection> OpenConnection(const CommandOptions& options,
                                               std::string& failure) {
    CallerConnection connection{.telnet = options.telnet, .charset = options.charset};
    if (options.socketFd) {
        if (!IsOpenSocket(*options.socketFd)) {
            failure = "--socket " + std::to_string(*options.socketFd) + ": no socket is open there";
            return std::nullopt;
        }
        connection.socketFd = *options.socketFd;
        return connection;
    }
    if (options.connectHost.empty() && options.unixPath.empty()) return connection;
    connection.socketFd = options.unixPath.empty()
                              ? ConnectTcp(options.connectHost, options.connectPort, failure)
                              : ConnectUnix(options.unixPath, failure);
    if (connection.socketFd < 0) return std::nullopt;
    if (connection.telnet == TelnetChoice::kByHost) connection.telnet = TelnetChoice::kOff;
    return connection;
}

}  // namespace

std::unique_ptr<Platform> MakeRealPlatform(const CommandOptions& options, std::string& failure,
                                           std::unique_ptr<LineFilter> telnet) {
    std::optional<CallerConnection> connection = OpenConnection(options, failure);
    if (!connection) return nullptr;
    // Handlers first, so a crash while the terminal is raw still gives the tty back.
    InstallSignalHandlers(&RestoreTtysFromSignal);
    std::string commandLine = JoinWords(options.doorWords);
    auto terminal = OpenSysopTerminal(commandLine);
    return std::make_unique<PosixPlatform>(std::move(commandLine), std::move(terminal), 0, 1,
                                           *connection, std::move(telnet));
}

}  // namespace ruf
