// The real door binary in a fresh door directory, started on a pty as a BBS would start it,
// and the checks every end-to-end case makes on what it left behind.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "pty_caller.h"
#include "socket_caller.h"
#include "support/door_directory.h"

namespace ruf::test {

// The DOOR.SYS fixture with its first line (the port) replaced.
std::string DoorSysNaming(const std::string& port);

// A screen file far larger than any pty buffer, so the door is stuck sending it to a caller
// who does not read.
std::string LongScreen();

// Minute of the day on the wall clock, as the door counts its minutes.
int MinuteOfDay();

// The file's identity on disk; a file written back by replacing it gets a new one.
ino_t FileIdentity(const std::string& path);

struct DoorRun {
    DoorDirectory directory;

    // Writes DOOR.SYS (naming `port`) and a RUF.CFG that names it.
    void PrepareDoorSys(const std::string& port, const GameFields& fields = {});
    // /FD: the pty is the door's standard input and output.
    driver::PtyCaller& StartOnStdio(bool controllingTty = true, bool answerProbe = true);
    // A serial line: RUF_COM1 names the pty; the sysop's terminal is a second pty.
    driver::PtyCaller& StartOnSerial(driver::SysopSide sysop = driver::SysopSide::kPty);
    driver::PtyCaller& Start(driver::CallerOptions options);
    // A socket: handed to the door, or listened on for the door to connect to.
    driver::SocketCaller& StartOnSocket(driver::SocketCallerOptions options);

    std::unique_ptr<driver::DoorCaller> caller;
    int startMinute = 0;
};

// Exit code 0 from a normal exit within the deadline; prints the caller's screen otherwise.
void ExpectCleanExit(driver::DoorCaller& caller, int deadlineMs);
// The line's tty settings are those it had before the door started.
void ExpectLineRestored(const driver::PtyCaller& caller);
void ExpectSysopRestored(const driver::PtyCaller& caller);
// USER.RUF is whole records, the top-ten data file its eleven lines (when present).
void ExpectDataFilesWhole(const DoorDirectory& directory);
// The written DOOR.SYS line 19 is the minutes left after the minutes spent in the door.
void ExpectMinutesWritten(const std::string& doorSys, int allowed, int startMinute);

// The caller's screen, for failure messages.
std::string ScreenDump(const driver::DoorCaller& caller);

}  // namespace ruf::test
