// The real door binary in a fresh door directory, started on a pty as a BBS would start it,
// and the checks every end-to-end case makes on what it left behind.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pty_caller.h"
#include "socket_caller.h"
#include "support/door_directory.h"
#include "support/temporary_directory.h"

namespace ruf::test {

// The DOOR.SYS fixture with its first line (the port) replaced.
std::string DoorSysNaming(const std::string& port);
// The DOOR.SYS fixture for another caller: line 10, the name, replaced.
std::string DoorSysFor(const std::string& name);

// A screen file far larger than any pty buffer, so the door is stuck sending it to a caller
// who does not read.
std::string LongScreen();

// Minute of the day on the wall clock, as the door counts its minutes.
int MinuteOfDay();

// The file's identity on disk; a file written back by replacing it gets a new one.
ino_t FileIdentity(const std::string& path);

struct DoorRun {
    ~DoorRun();

    DoorDirectory directory;
    // The door program started; the benchmark compares other builds of it.
    std::string binary = RUF_BINARY;

    // Writes DOOR.SYS (naming `port`) and a RUF.CFG that names it.
    void PrepareDoorSys(const std::string& port, const GameFields& fields = {});
    // /FD: the pty is the door's standard input and output.
    driver::PtyCaller& StartOnStdio(bool controllingTty = true, bool answerProbe = true);
    // A serial line: RUF_COM1 names the pty; the sysop's terminal is a second pty.
    driver::PtyCaller& StartOnSerial(driver::SysopSide sysop = driver::SysopSide::kPty);
    driver::PtyCaller& Start(driver::CallerOptions options);
    // A socket: handed to the door, or listened on for the door to connect to.
    driver::SocketCaller& StartOnSocket(driver::SocketCallerOptions options);
    // What the door wrote to its standard error (shown with a failed test's messages).
    std::string StandardError();

    std::unique_ptr<driver::DoorCaller> caller;
    int startMinute = 0;
    // Set for the door at every start, such as RUF_SEED for a deal that can be repeated.
    std::vector<std::pair<std::string, std::string>> environment;
};

// Exit code 0 from a normal exit within the deadline; prints the caller's screen otherwise.
void ExpectCleanExit(driver::DoorCaller& caller, int deadlineMs);
// The door ended by itself within the deadline, with that exit code.
void ExpectExitCode(driver::DoorCaller& caller, int deadlineMs, int code);
// The line's tty settings are those it had before the door started.
void ExpectLineRestored(const driver::PtyCaller& caller);
void ExpectSysopRestored(const driver::PtyCaller& caller);
// USER.RUF is whole records, the top-ten data file its eleven lines (when present).
void ExpectDataFilesWhole(const DoorDirectory& directory);
// The written DOOR.SYS line 19 is the minutes left after the minutes spent in the door.
void ExpectMinutesWritten(const std::string& doorSys, int allowed, int startMinute);
// DOOR.SYS as the door writes it back after a session that changed nothing but the minutes:
// the fixture naming `port`, every line ended by lineEnd, as the BBS's file was.
void ExpectDoorSysWrittenBack(const std::string& doorSys, const std::string& port, int startMinute,
                              const std::string& lineEnd = "\r\n");

// The caller's screen, for failure messages.
std::string ScreenDump(const driver::DoorCaller& caller);

}  // namespace ruf::test
