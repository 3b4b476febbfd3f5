#include "door/startup.h"

#include <optional>
#include <string>

#include "door/config_file.h"
#include "door/exit.h"
#include "door/input.h"
#include "dropfiles/dropfile.h"
#include "dropfiles/dropfile_common.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/run_time_error.h"
#include "screen/display.h"
#include "screen/error_banner.h"
#include "screen/status_line.h"
#include "session/program_end.h"
#include "session/serial_port.h"
#include "session/session.h"

namespace ruf {

namespace {

// Messages of the start-up failures go to the local screen only.
void LocalLine(DoorSession& session, const std::string& text) {
    LocalScreen& screen = *session.display.local;
    screen.SetAttribute(0x07);
    screen.Write(text + kLineEnd);
}

void ClearLocalScreen(DoorSession& session) {
    LocalScreen& screen = *session.display.local;
    screen.SetAttribute(0x07);
    screen.ClearViewport();
}

int16_t MinuteOfDay(const std::string& hhmm) {
    if (hhmm.size() < 2) return 0;
    return static_cast<int16_t>(LeadingNumber(hhmm.substr(0, 2)) * 60 +
                                LeadingNumber(hhmm.substr(hhmm.size() >= 2 ? hhmm.size() - 2 : 0)));
}

void ReplaceToken(std::string& path, const std::string& token) {
    size_t at = UpperCase(path).find("%" + token + "%");
    if (at == std::string::npos) return;
    path.replace(at, token.size() + 2, System().GetEnv(token).value_or(""));
}

void SetUpLocalSession(DoorSession& session) {
    LocalTime now = System().Now();
    session.caller.userName = "SysOp";
    session.caller.userFirstName = "SysOp";
    session.time.minutesAllowed = 999;
    session.caller.timesOn = 1;
    session.bbsName = "Local";
    session.line.comPort = 1;
    session.caller.userIsSysop = true;
    session.line.localMode = true;
    session.line.nodeNumber = 1;
    session.display.localDisplay = true;
    session.caller.logonTime = ClockText(now);
    session.caller.logonMinute = MinuteOfDay(session.caller.logonTime);
    session.caller.lastCallDate = TwoDigits(now.month) + TwoDigits(now.day) + TwoDigits(now.year);
    session.line.callerBaud = "LOCAL";
    session.line.portSpeed = "LOCAL";
    session.display.ansiDetected = true;
    session.display.colorGraphics = true;
}

[[noreturn]] void NoConfigurationFile(DoorSession& session) {
    ShowErrorBanner(*session.display.local);
    LocalLine(session, "No Configuration file has been specified!");
    System().Notice("no configuration file named: ruf CONFIG-FILE [/FD], or ruf LOCAL");
    WaitSeconds(session, 3);
    throw ProgramEnd{kExitStartFailed};
}

[[noreturn]] void UnknownDropFile(DoorSession& session) {
    LocalLine(session, "");
    LocalLine(session, "Configuration error!  You must specify the path to one of the following:");
    LocalLine(session, "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,");
    LocalLine(session, "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS, TRIBBS.SYS or DOOR32.SYS");
    System().Notice("the configuration's first line names no drop file ruf reads: " +
                    session.dropFilePath);
    WaitSeconds(session, 3);
    throw ProgramEnd{kExitStartFailed};
}

void ReadCommandLine(DoorSession& session) {
    session.commandLineAsWritten = System().CommandLine();
    session.fullCommandLine = UpperCase(session.commandLineAsWritten);
    const std::string& fullCommandLine = session.fullCommandLine;
    session.commandLine = fullCommandLine;
    if (fullCommandLine.find_first_of("/*") != std::string::npos) {
        if (fullCommandLine.find("%IRQ%") != std::string::npos) {
            session.line.irqNumber =
                static_cast<int16_t>(LeadingNumber(System().GetEnv("IRQ").value_or("")));
        } else {
            size_t slash = fullCommandLine.find('/');
            size_t from = slash == std::string::npos ? 0 : slash + 1;
            session.line.irqNumber =
                static_cast<int16_t>(LeadingNumber(fullCommandLine.substr(from, 2)));
        }
    }
    // Switches count as words of their own: "/bbs/fdoors/RUF.CFG" asks for no /FD.
    if (HasWord(fullCommandLine, "/FD")) session.line.useFossil = true;
    size_t blank = session.commandLine.find(' ');
    if (blank != std::string::npos) session.commandLine.resize(blank);
}

// The configuration file's path as the sysop wrote it: case matters on Linux.
std::string ConfigPathAsWritten(DoorSession& session) {
    std::string trimmed = Trim(session.commandLineAsWritten);
    return trimmed.substr(0, trimmed.find(' '));
}

// The command line's socket stands above the drop file's, and its telnet choice above the
// drop file's host.
void TakeCommandLineConnection(DoorSession& session) {
    CallerConnection given = System().Connection();
    if (given.socketFd >= 0) session.line.callerSocket = given.socketFd;
    if (given.telnet != TelnetChoice::kByHost)
        session.line.socketTelnet = given.telnet == TelnetChoice::kOn;
}

void OpenPort(DoorSession& session) {
    OpenCallerPort(session);
    ArmCarrierEvent(session.line.port, [&session] { OnCarrierLost(session); });
}

// The column of the cursor report at the end of the reply (ESC [ row ; column R).
std::optional<int> ReportedColumn(const std::string& reply) {
    if (reply.empty() || reply.back() != 'R') return std::nullopt;
    size_t start = reply.rfind("\x1b[");
    size_t semicolon = reply.rfind(';');
    if (start == std::string::npos || semicolon == std::string::npos || semicolon < start)
        return std::nullopt;
    std::string row = reply.substr(start + 2, semicolon - start - 2);
    std::string column = reply.substr(semicolon + 1, reply.size() - semicolon - 2);
    auto digits = [](const std::string& text) {
        return !text.empty() && text.size() <= 4 &&
               text.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(row) || !digits(column)) return std::nullopt;
    return std::stoi(column);
}

// What the terminal sent after a cursor report request.
struct CursorReply {
    std::optional<int> column;  // of the first whole report
    bool sawBracket = false;    // any '[' at all, whole report or not
};

// Reads the terminal's bytes until a whole cursor report is in, the deadline passes or the
// caller goes; the bytes are used up. serveCarrier: a carrier loss on the way is handled
// as any wait of the door handles it.
CursorReply AwaitCursorReport(DoorSession& session, int64_t deadline, bool serveCarrier) {
    Platform& system = System();
    CursorReply answer;
    std::string reply;
    for (;;) {
        while (PortInputReady(session.line.port)) {
            const char byte = static_cast<char>(PortReadByte(session.line.port));
            answer.sawBracket = answer.sawBracket || byte == '[';
            reply += byte;
            if ((answer.column = ReportedColumn(reply))) return answer;
            if (reply.size() > 64) reply.erase(0, reply.size() - 16);
        }
        if (system.MonotonicMs() >= deadline || system.HangupRequested() ||
            (!session.line.localMode && PortCarrierLost()))
            return answer;
        system.Wait(deadline, true);
        if (serveCarrier) ServeCarrierEvent(session.line.port);
    }
}

// The terminal's next cursor report within two seconds, as its column; none when the
// terminal stays silent or the caller goes.
std::optional<int> AwaitCursorColumn(DoorSession& session) {
    return AwaitCursorReport(session, System().MonotonicMs() + 2000, false).column;
}

// A terminal that speaks UTF-8 takes EF BB BF for one zero-width character, where a CP437
// one draws three glyphs: from column 1 only a CP437 terminal ends in column 4. A terminal
// that does not answer stays CP437. What was drawn is erased.
void ProbeCharset(DoorSession& session) {
    PortSendText(session.line.port, std::string("\r\xEF\xBB\xBF") + kEscape + "[6n");
    std::optional<int> column = AwaitCursorColumn(session);
    if (column && *column < 4) PortUseUtf8(session.line.port, true);
    PortPurgeInput(session.line.port);
    PortSendText(session.line.port, std::string("\r") + kEscape + "[K");
}

}  // namespace

const std::string& FullCommandLine(DoorSession& session) {
    return session.fullCommandLine;
}

bool IsLocalCommandLine(DoorSession& session) {
    return HasWord(session.fullCommandLine, "LOCAL");
}

int MakeAttribute(int fg, int bg) {
    return bg * 16 + (fg & 16) * 8 + (fg & 15);
}

void DoorStart(DoorSession& session, ConfigFile& configFile) {
    int major = 0;
    int minor = 0;
    System().DosVersion(major, minor);
    if (major == 0) major = 1;
    if (major < 3) {
        ClearLocalScreen(session);
        LocalLine(session, "");
        LocalLine(session, "This program requires the use of DOS 3.x and above!!");
        System().Notice("DOS 3 or later is needed, the system says " + std::to_string(major) + "." +
                        std::to_string(minor));
        WaitSeconds(session, 3);
        DoorExit(session, "N", kExitStartFailed);
    }
    session.time.timeAdjust = 0;
    LocalTime now = System().Now();
    session.time.startMinute = static_cast<int16_t>(now.hour * 60 + now.minute);
    session.lastActivity = SecondsSinceMidnight();
    session.display.cursorRow = 1;
    session.display.cursorCol = 1;
    ReadCommandLine(session);

    if (IsLocalCommandLine(session)) {
        SetUpLocalSession(session);
    } else {
        if (Trim(session.commandLine).empty()) NoConfigurationFile(session);
        configFile.Open(ConfigPathAsWritten(session));
        std::string dropPath = configFile.ReadLine();
        for (const char* token : {"PCBDRIVE", "PCBDIR", "PCBNODE", "WCNODEID"})
            ReplaceToken(dropPath, token);
        // "\" separates directories here too: sysops copy these lines from DOS set-ups.
        session.dropFilePath = OpenablePath(Trim(dropPath));
        session.bbsName = configFile.ReadLine();
        session.sysopFirstName = configFile.ReadLine();
        session.sysopLastName = configFile.ReadLine();
        session.sysopName = session.sysopFirstName + " " + session.sysopLastName;
        const bool known = ReadDropFile(session, [&configFile]() -> std::optional<std::string> {
            if (configFile.AtEnd()) return std::nullopt;
            return configFile.ReadLine();
        });
        if (!known) UnknownDropFile(session);
        TakeCommandLineConnection(session);
    }
    session.caller.securityAtStart = session.caller.securityLevel;
    if (session.caller.userFirstName.empty() &&
        session.caller.userName.find(' ') != std::string::npos)
        session.caller.userFirstName =
            session.caller.userName.substr(0, session.caller.userName.find(' '));
    // Under /FD, and with a socket, the BBS hands over the connection even for a local logon.
    bool handedOver = session.line.useFossil || session.line.callerSocket >= 0;
    session.line.localMode = session.line.callerBaud == "LOCAL" && !handedOver;
    if (IsLocalCommandLine(session)) session.line.localMode = true;

    session.display.local->SetViewport(1, 23);
    DrawStatusLine(session);
    session.display.cursorRow = static_cast<int16_t>(session.display.local->CursorRow());
    session.display.cursorCol = static_cast<int16_t>(session.display.local->CursorCol());
    if (!session.line.localMode) OpenPort(session);
}

void ProbeTerminal(DoorSession& session) {
    if (session.line.localMode) {
        session.display.ansiDetected = true;
        return;
    }
    CallerCharset chosen = System().Connection().charset;
    if (chosen != CallerCharset::kProbed)
        PortUseUtf8(session.line.port, chosen == CallerCharset::kUtf8);
    // A terminal has the PC clock's two seconds to answer; any '[' in that time says ANSI,
    // and a whole report ends the wait at once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        PortPurgeInput(session.line.port);
        PortSendText(session.line.port, std::string(kEscape) + "[6n");
        if (AwaitCursorReport(session, System().MonotonicMs() + PcClockMs(2), true).sawBracket) {
            session.display.ansiDetected = true;
            PortPurgeInput(session.line.port);
            if (chosen == CallerCharset::kProbed) ProbeCharset(session);
            return;
        }
    }
}

void OpenLocalConfigFile(DoorSession& session, ConfigFile& configFile) {
    std::string path = ConfigPathAsWritten(session);
    if (UpperCase(path) == "LOCAL" || !FileExists(path)) return;
    configFile.Open(path);
    std::string dropPath;
    for (int line = 1; line <= 4 && !configFile.AtEnd(); ++line) {
        std::string text = configFile.ReadLine();
        if (line == 1) dropPath = UpperCase(text);
    }
    // The two GTUSER.BBS lines stand before the game's fields.
    if (dropPath.ends_with("GTUSER.BBS"))
        for (int line = 5; line <= 6 && !configFile.AtEnd(); ++line) configFile.ReadLine();
}

}  // namespace ruf
