/*
 * Starts the door in its own directory and checks what it leaves behind: exit status, tty
 * settings, data files and the drop file. A test prepares DOOR.SYS and the configuration first,
 * then calls one of the start methods, which fill in the common options, note the start minute and
 * keep the caller in the DoorRun. The checks are free functions that take that caller, the
 * directory or a file's text, and the minutes check needs the noted start minute.
 */
#include "support/door_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <iostream>

#include "game/record_formats.h"
#include "platform/files.h"
#include "support/harness.h"
#include "support/player_records.h"

namespace ruf::test {

std::string DoorSysNaming(const std::string& port) {
    std::string fixture = TestData("dropfiles/DOOR.SYS");
    // The tail begins at the first CR LF itself, so the port is given without a line end.
    return port + fixture.substr(fixture.find("\r\n"));
}

std::string DoorSysFor(const std::string& name) {
    std::vector<std::string> lines = SplitLines(TestData("dropfiles/DOOR.SYS"));
    lines[9] = name;
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Comes to 414,004 bytes: 4 to clear the screen, then 6000 lines of 69 bytes each (7 of colour, 60
// of text, CR LF).
std::string LongScreen() {
    std::string text = "\x1b[2J";
    for (int line = 0; line < 6000; ++line)
        text += "\x1b[1;3" + std::to_string(line % 8) + "m" + std::string(60, 'x') + "\r\n";
    return text;
}

int MinuteOfDay() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_hour * 60 + local.tm_min;
}

// Gives 0 when stat fails, so two lookups of a missing file compare equal; check that the file
// exists before relying on equality.
ino_t FileIdentity(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

void DoorRun::PrepareDoorSys(const std::string& port, const GameFields& fields) {
    directory.Write("DOOR.SYS", DoorSysNaming(port));
    directory.WriteConfig(directory.PathOf("DOOR.SYS"), fields);
}

driver::PtyCaller& DoorRun::StartOnStdio(bool controllingTty, bool answerProbe) {
    driver::CallerOptions options;
    options.args = {"RUF.CFG", "/FD"};
    options.controllingTty = controllingTty;
    options.answerProbe = answerProbe;
    return Start(options);
}

driver::PtyCaller& DoorRun::StartOnSerial(driver::SysopSide sysop) {
    driver::CallerOptions options;
    options.args = {"RUF.CFG"};
    options.line = driver::LineKind::kSerial;
    options.sysop = sysop;
    return Start(options);
}

// The members still exist while this body runs, so the caller can be asked for its output. A run
// that was never started gives an empty text and prints nothing.
DoorRun::~DoorRun() {
    const std::string text = StandardError();
    if (::testing::Test::HasFailure() && !text.empty())
        std::cerr << "the door's standard error:\n" << text;
}

std::string DoorRun::StandardError() {
    return caller != nullptr ? caller->StandardError() : "";
}

// Sets the binary, directory and error capture over whatever the options held, but adds the run's
// environment after the entries already there.
driver::PtyCaller& DoorRun::Start(driver::CallerOptions options) {
    options.binary = binary;
    options.workingDirectory = directory.Path();
    options.captureStandardError = true;
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    // Read before the door starts, so the minutes counted from it are never fewer than those the
    // door has spent.
    startMinute = MinuteOfDay();
    auto started = std::make_unique<driver::PtyCaller>(options);
    // The reference keeps the pty type that `caller`, a pointer to the base, would lose. It is
    // valid until another start replaces `caller`, which destroys the earlier one.
    driver::PtyCaller& pty = *started;
    caller = std::move(started);
    return pty;
}

driver::SocketCaller& DoorRun::StartOnSocket(driver::SocketCallerOptions options) {
    options.binary = RUF_BINARY;
    options.workingDirectory = directory.Path();
    options.captureStandardError = true;
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    // A Unix socket without a path gets one inside the door directory, so runs in separate
    // directories do not collide.
    if (options.kind == driver::SocketKind::kUnix && options.unixPath.empty())
        options.unixPath = directory.PathOf("node1.sock");
    startMinute = MinuteOfDay();
    auto started = std::make_unique<driver::SocketCaller>(options);
    driver::SocketCaller& socket = *started;
    caller = std::move(started);
    return socket;
}

std::string ScreenDump(const driver::DoorCaller& caller) {
    return "caller's screen:\n" + ScreenText(caller.Screen());
}

void ExpectCleanExit(driver::DoorCaller& caller, int deadlineMs) {
    ExpectExitCode(caller, deadlineMs, 0);
}

void ExpectExitCode(driver::DoorCaller& caller, int deadlineMs, int code) {
    auto status = caller.WaitForExit(deadlineMs);
    // An ASSERT leaves only this function, which keeps the empty status from being read below; the
    // calling test goes on.
    ASSERT_TRUE(status.has_value()) << "the door still runs after " << deadlineMs << " ms\n"
                                    << ScreenDump(caller);
    EXPECT_TRUE(status->exited) << "killed by signal " << status->signal << "\n"
                                << ScreenDump(caller);
    EXPECT_EQ(status->code, code) << ScreenDump(caller);
}

namespace {

// Compared field by field, since a termios can hold padding bytes, and so that a failure names the
// setting that changed.
void ExpectSameSettings(const termios& before, const termios& after) {
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
    EXPECT_EQ(after.c_cc[VTIME], before.c_cc[VTIME]);
}

}  // namespace

void ExpectLineRestored(const driver::PtyCaller& caller) {
    termios now{};
    ASSERT_TRUE(caller.LineSettings(&now));
    ExpectSameSettings(caller.LineSettingsAtStart(), now);
}

void ExpectSysopRestored(const driver::PtyCaller& caller) {
    termios now{};
    ASSERT_TRUE(caller.SysopSettings(&now));
    ExpectSameSettings(caller.SysopSettingsAtStart(), now);
}

// Each file is checked only if it exists, so a session that wrote none of them passes.
void ExpectDataFilesWhole(const DoorDirectory& directory) {
    if (directory.Has("USER.RUF")) {
        std::string users = directory.Read("USER.RUF");
        // Stops here on a partial record, before the text is cut into records. An empty file has a
        // remainder of 0 and passes.
        ASSERT_EQ(users.size() % UserRecord::kLength, 0u) << "USER.RUF is " << users.size();
        int number = 0;
        for (const UserRecord& record : PlayerRecords(users))
            EXPECT_FALSE(Trim(record.name).empty()) << "record " << ++number;
    }
    if (directory.Has("HOF.RUF")) {
        EXPECT_EQ(directory.Read("HOF.RUF").size() % HallOfFameRecord::kLength, 0u);
    }
    if (directory.Has("RUF.BUL")) {
        auto lines = SplitLines(directory.Read("RUF.BUL"));
        ASSERT_EQ(lines.size(), 11u);
        // Starts at 1 because the first line is not an entry; the ten after it must each hold a
        // comma.
        for (size_t i = 1; i < lines.size(); ++i)
            EXPECT_NE(lines[i].find(','), std::string::npos) << lines[i];
    }
}

void ExpectMinutesWritten(const std::string& doorSys, int allowed, int startMinute) {
    auto lines = SplitLines(doorSys);
    ASSERT_GE(lines.size(), 19u);
    int spentAtMost = MinuteOfDay() - startMinute;
    // A negative difference means midnight has passed: from minute 1438 to minute 2 is -1436,
    // which becomes 4. With 60 minutes allowed, anything from 56 to 60 is then accepted, a range
    // because the minute may change between the door's write and this check.
    if (spentAtMost < 0) spentAtMost += 1440;
    int left = std::stoi(lines[18]);
    EXPECT_LE(left, allowed);
    EXPECT_GE(left, allowed - spentAtMost);
}

void ExpectDoorSysWrittenBack(const std::string& doorSys, const std::string& port, int startMinute,
                              const std::string& lineEnd) {
    ExpectMinutesWritten(doorSys, 60, startMinute);
    auto written = SplitLines(doorSys);
    auto original = SplitLines(DoorSysNaming(port));
    // Must hold before the loop, which uses one index for both files.
    ASSERT_EQ(written.size(), original.size());
    for (size_t i = 0; i < written.size(); ++i) {
        if (i == 18) continue;  // the minutes, checked above
        EXPECT_EQ(written[i], original[i]) << "DOOR.SYS line " << i + 1;
    }
    size_t ends = 0;
    for (size_t at = doorSys.find(lineEnd); at != std::string::npos;
         at = doorSys.find(lineEnd, at + lineEnd.size()))
        ++ends;
    EXPECT_EQ(ends, written.size()) << "every line ended as the BBS ended its lines";
    // A CR LF file also has one "\n" per line, so the count alone would not tell the two apart.
    if (lineEnd == "\n") {
        EXPECT_EQ(doorSys.find('\r'), std::string::npos);
    }
}

}  // namespace ruf::test
