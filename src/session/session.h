// The session record the door owns and hands by reference to every step: who is on, the time
// accounting, the port, the terminal, the sysop's toggles, the input results, the output
// position, and what the drop-file readers keep for writing the file back.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "session/print_buffer.h"
#include "session/serial_port.h"
#include "terminal/local_screen.h"

namespace ruf {

// The drop file the BBS gave the door, by its format; the numbers are the system's own.
enum class DropFileKind : int16_t {
    kNone = 0,  // no drop file was read (a local session, or a start-up that failed first)
    kPcboardSys = 1,
    kUsersSys = 2,
    kDoorSys = 3,
    kCallinfoBbs = 4,
    kDorinfoDef = 6,
    kSfdoorsDat = 7,
    kUserinfoDat = 8,
    kGtuserBbs = 9,
    kTribbsSys = 10,
    kDoor32Sys = 11,
};

// PCBOARD.SYS and USERS.SYS: the two kinds with PCBoard's records and exit flag.
inline bool IsPcboardKind(DropFileKind kind) {
    return kind == DropFileKind::kPcboardSys || kind == DropFileKind::kUsersSys;
}

// The caller as the drop file gave them, with the user-record items the door only carries for
// the writers to put back.
struct CallerFacts {
    std::string userName;
    std::string userFirstName;
    std::string userLastName;
    std::string userCity;
    std::string userPassword;  // only written back to the drop file
    std::string homePhone;
    std::string businessPhone;
    int16_t userRecord = 0;
    bool userIsSysop = false;
    int32_t securityLevel = 0;
    int32_t securityAtStart = 0;  // as the drop file gave it, beside the sysop's changes
    int16_t timesOn = 0;
    std::string lastCallDate;
    std::string logonTime;
    int16_t logonMinute = 0;
    std::string expertMode;
    std::string defaultProtocol;
    std::string lastScanDate;
    std::string expirationDate;
    std::string conferenceNumber;
    std::string userComment;
    std::string userAlias;
    std::string userBirthDate;
    std::string dropBbsName;
    int32_t totalUploads = 0;
    int32_t totalDownloads = 0;
};

// The caller's time, kept by the status line.
struct TimeAccounting {
    int16_t minutesAllowed = 0;
    int16_t startMinute = 0;
    int16_t currentMinute = 0;
    int16_t minutesLeft = 0;
    int16_t minutesUsed = 0;
    int16_t minutesInDoor = 0;
    int16_t timeAdjust = 0;
};

// The line to the caller: how the BBS named it, and what the port operations keep on it.
struct CallerLineFacts {
    int16_t comPort = 0;
    std::string comPortText;
    int16_t irqNumber = 0;
    bool useFossil = false;
    int16_t fossilStatus = 0;
    std::string callerBaud;
    std::string portSpeed;
    int16_t nodeNumber = 0;
    bool localMode = false;  // a local session: no caller's line is opened
    bool errorCorrecting = false;
    int16_t dataBits = 0;
    // The caller's socket (DOOR32.SYS line 2, or the command line's), -1 for none; whether
    // telnet runs on it (not on a host's socket that carries the caller's bytes decoded).
    int32_t callerSocket = -1;
    bool socketTelnet = true;
    PortState port;
};

// What the display is doing: the local screen on or off, the caller's terminal, the output
// position.
struct DisplayState {
    // The sysop's local screen (the console's), handed in by whoever builds the door.
    LocalScreen* local = nullptr;
    bool localDisplay = false;
    // The caller's terminal answered as ANSI; colour goes to it.
    bool ansiDetected = false;
    bool colorGraphics = false;
    std::string graphicsMode;
    int16_t screenLength = 0;
    int16_t cursorRow = 1;
    int16_t cursorCol = 1;
    PrintBuffer printBuffer;
};

// The sysop console's toggles and what it shows.
struct ConsoleToggles {
    bool printerOn = false;
    bool pageBell = false;
    bool callerAlarm = false;
    std::string pcbExitFlag = " ";
    bool chatActive = false;
    bool helpLineShown = false;
};

// What the drop-file readers keep for the writers: the records and lines as read.
struct DropFileKeep {
    std::string pcbUsersPath;
    std::string pcbCallerLogPath;
    std::string pcbSysRecord;    // PCBOARD.SYS as read (128 bytes)
    std::string pcbUserRecord;   // the caller's PCBoard user record as read (400 bytes)
    std::string usersSysRecord;  // record 1 of USERS.SYS as read (258 or 285 bytes)
    int16_t usersSysVersion = 0;
    int32_t pcbByteLimit = 0;
    int16_t elapsedMinutes = 0;
    int32_t logonSeconds = 0;
    // How the text drop file's lines end ("\r\n" or "\n"): written back the way it was read.
    std::string dropFileLineEnd = "\r\n";
    // Lines of the text drop file the door does not interpret, by line number (1-52),
    // written back as read (trimmed), whatever they hold.
    std::array<std::string, 53> keptLines{};
    // The lines of the text fields as read, so a field the door left alone (a name it holds
    // in printable form) goes back as the BBS wrote it.
    std::array<std::string, 53> textAsRead{};
    // The lines after the last one the format knows, untouched, for the writer to put back.
    std::vector<std::string> linesPastFormat;
};

struct DoorSession {
    // Named by the game before the door starts.
    std::string doorName;
    std::string doorVersion;
    std::string bulletinBaseName;
    // The game's save for a call that ends before the game's own end (the line dropped, a
    // hang-up signal, the time or idle limit, the sysop's key): DoorExit runs it once,
    // before the drop file is written. The game knows what its own end has saved already.
    std::function<void()> saveOnEarlyEnd;

    // The BBS and its sysop, the drop file and the command line.
    std::string bbsName;
    std::string sysopFirstName;
    std::string sysopLastName;
    std::string sysopName;
    std::string dropFilePath;
    DropFileKind dropFileKind = DropFileKind::kNone;
    std::string commandLine;           // its first word, in upper case
    std::string fullCommandLine;       // the whole of it in upper case, for the switches
    std::string commandLineAsWritten;  // as given: the configuration file opens by this

    CallerFacts caller;
    TimeAccounting time;
    CallerLineFacts line;
    DisplayState display;
    ConsoleToggles console;
    DropFileKeep keep;

    // Input.
    int16_t keyboardTimeout = 0;
    int32_t lastActivity = 0;
    std::string inputText;
    int16_t lastKeyCode = 0;

    // Waits in progress. While the door waits for a stalled line, what that wait prints does
    // not wait again; while the call ends because a lock wait was given up, a lock that end
    // asks for again is refused at once instead of ending the call a second time.
    bool awaitingLineRoom = false;
    bool endingFromLockWait = false;
};

// The three strings built once at start.
inline constexpr char kLineEnd[] = "\r\n";
inline constexpr char kEscape[] = "\x1b";
inline constexpr char kBackspace[] = "\b";

}  // namespace ruf
