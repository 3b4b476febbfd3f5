// A caller whose line takes no output: one who stops reading, or sends XOFF on the serial line.
// The door keeps its own deadlines meanwhile (the time limit, the sysop's keys, the idle limit
// measured on the line), uses no CPU, and loses no byte for a caller who reads again.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

#include "platform/files.h"
#include "support/caller_bot.h"
#include "support/door_run.h"

namespace ruf::test {
namespace {

constexpr int kReachMs = 30000;
constexpr int kIdleLimitMs = 300000;  // the door's idle limit, five minutes
constexpr char kXoff[] = "\x13";
constexpr char kXon[] = "\x11";
constexpr char kSysopHome[] = "\x1b[H";  // the key help on the status rows
constexpr char kSysopF8[] = "\x1b[19~";  // hang up the caller, with thanks

// DOOR.SYS naming COM1: with the caller's minutes left (line 19) as given.
std::string DoorSysWithMinutes(int minutes) {
    auto lines = SplitLines(DoorSysNaming("COM1:"));
    lines[18] = std::to_string(minutes);
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Plays to the command prompt and asks for the instructions, a screen far longer than any
// pty holds; returns once the first part of it has arrived. `from`: where the bytes sent
// after the request begin.
void AskForTheLongScreen(driver::DoorCaller& caller, size_t* from = nullptr) {
    CallerBot bot(caller);
    ASSERT_TRUE(bot.AdvanceTo(Prompt::kCommand, kReachMs)) << ScreenDump(caller);
    size_t asked = caller.Received().size();
    if (from != nullptr) *from = asked;
    caller.Send("?");
    ASSERT_TRUE(caller.WaitFor([&] { return caller.Received().size() > asked + 2000; }, kReachMs))
        << ScreenDump(caller);
}

// While the door waits on the line it sleeps in poll().
void ExpectNoCpuWhileStalled(driver::DoorCaller& caller) {
    double before = caller.CpuSecondsSoFar();
    caller.WaitFor([] { return false; }, 3000);
    EXPECT_LT(caller.CpuSecondsSoFar() - before, 0.5) << "the door spins while the line is full";
}

enum class Stall {
    kStopsReading,  // the caller's side of the line is no longer read
    kXoff,          // the caller sends XOFF on the serial line and goes on reading
};

enum class Ending {
    kTimeUsedUp,    // the drop file's minutes run out during the stall
    kSysopHangsUp,  // the sysop's F8 during the stall
    kLostCarrier,   // the line takes nothing for the whole idle limit
};

struct StallCase {
    const char* name;
    driver::LineKind line;
    Stall stall;
    int minutes;  // the caller's minutes left in the drop file
    Ending ending;
    bool sysopHelpDuringStall = false;  // the sysop's Home key shows the key help meanwhile
};

void PrintTo(const StallCase& test, std::ostream* out) {
    *out << test.name;
}

class LineStallTest : public ::testing::TestWithParam<StallCase> {};

TEST_P(LineStallTest, EndsByTheDoorsOwnDeadlineWithTheDropFileWrittenBack) {
    const StallCase& test = GetParam();
    DoorRun run;
    run.PrepareDoorSys("COM1:");
    run.directory.Write("DOOR.SYS", DoorSysWithMinutes(test.minutes));
    run.directory.Write("INSTR1.RUF", LongScreen());
    ino_t before = FileIdentity(run.directory.PathOf("DOOR.SYS"));
    bool serial = test.line == driver::LineKind::kSerial;
    driver::PtyCaller& caller =
        serial ? run.StartOnSerial(driver::SysopSide::kPty) : run.StartOnStdio();
    AskForTheLongScreen(caller);
    if (HasFatalFailure()) return;

    if (test.stall == Stall::kXoff) {
        caller.Send(kXoff);
    } else {
        caller.SetCallerReading(false);
    }
    auto stalledAt = std::chrono::steady_clock::now();
    ExpectNoCpuWhileStalled(caller);

    if (test.sysopHelpDuringStall) {
        size_t from = caller.SysopReceived().size();
        caller.SendSysop(kSysopHome);
        EXPECT_TRUE(caller.WaitFor(
            [&] { return caller.SysopReceived().find("F8=Dump", from) != std::string::npos; },
            15000))
            << "the sysop's key waited for the caller's line";
    }

    int exitMs = 0;
    switch (test.ending) {
        case Ending::kTimeUsedUp:
            // Minutes count on the clock: two minute changes at most, then the drain.
            exitMs = 180000;
            break;
        case Ending::kSysopHangsUp:
            caller.SendSysop(kSysopF8);
            exitMs = 15000;
            break;
        case Ending::kLostCarrier: {
            // Still there shortly before the limit, counted from the last byte the line took.
            auto shortlyBefore = stalledAt + std::chrono::milliseconds(kIdleLimitMs - 10000);
            caller.WaitFor([&] { return std::chrono::steady_clock::now() >= shortlyBefore; },
                           kIdleLimitMs);
            EXPECT_TRUE(caller.Running()) << "ended before the idle limit\n" << ScreenDump(caller);
            exitMs = 70000;
            break;
        }
    }
    ExpectCleanExit(caller, exitMs);

    EXPECT_NE(FileIdentity(run.directory.PathOf("DOOR.SYS")), before)
        << "DOOR.SYS was not written back";
    std::string doorSys = run.directory.Read("DOOR.SYS");
    ExpectMinutesWritten(doorSys, test.minutes, run.startMinute);
    if (test.ending == Ending::kTimeUsedUp) {
        EXPECT_LE(std::stoi(SplitLines(doorSys)[18]), 1) << "ended with time left";
    }
    ExpectDataFilesWhole(run.directory);
    if (!serial) return;
    ExpectSysopRestored(caller);
    // The end came from the line, not from the keyboard's idle limit (whose message the
    // sysop would have seen during its three-second pause).
    EXPECT_EQ(caller.SysopReceived().find("Keyboard timeout"), std::string::npos);
}

const StallCase kCases[] = {
    {"CallerStopsReadingUntilTheTimeIsUp", driver::LineKind::kStdio, Stall::kStopsReading, 3,
     Ending::kTimeUsedUp},
    {"SerialXoffUntilTheTimeIsUpWhileTheSysopsKeysWork", driver::LineKind::kSerial, Stall::kXoff, 3,
     Ending::kTimeUsedUp, true},
    {"SerialXoffEndedByTheSysopsF8", driver::LineKind::kSerial, Stall::kXoff, 60,
     Ending::kSysopHangsUp},
    {"SerialLineTakingNothingForTheIdleLimitIsALostCarrier", driver::LineKind::kSerial,
     Stall::kStopsReading, 60, Ending::kLostCarrier},
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, LineStallTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The caller stops reading in the middle of a long screen, then reads again (or sends XOFF,
// then XON): every byte of the screen arrives once, in order, and the session goes on. On a
// telnet socket each 255 of the screen is doubled once on the wire.
TEST(EndToEndLineStall, ACallerWhoReadsAgainGetsTheWholeScreen) {
    enum class Line { kStdio, kSerialXoff, kTelnetSocket };
    for (Line line : {Line::kStdio, Line::kSerialXoff, Line::kTelnetSocket}) {
        bool serial = line == Line::kSerialXoff;
        bool socket = line == Line::kTelnetSocket;
        SCOPED_TRACE(serial ? "XOFF on the serial line"
                            : (socket ? "stops reading a telnet socket" : "stops reading /FD"));
        DoorRun run;
        run.PrepareDoorSys("COM1:");
        std::string screen = LongScreen();
        if (socket) screen.insert(screen.find("xxxx", screen.size() / 2) + 2, "\xFF\xFF\xFF");
        run.directory.Write("INSTR1.RUF", screen);
        driver::DoorCaller* started = nullptr;
        if (socket) {
            driver::SocketCallerOptions options;
            options.telnet = true;
            options.args = {"RUF.CFG", "--socket", std::to_string(options.doorFd)};
            started = &run.StartOnSocket(options);
        } else {
            started = serial ? &run.StartOnSerial(driver::SysopSide::kPty) : &run.StartOnStdio();
        }
        driver::DoorCaller& caller = *started;
        size_t from = 0;
        AskForTheLongScreen(caller, &from);
        if (HasFatalFailure()) return;
        if (serial) {
            caller.Send(kXoff);
        } else {
            caller.SetCallerReading(false);
        }
        ExpectNoCpuWhileStalled(caller);
        if (serial) {
            caller.Send(kXon);
        } else {
            caller.SetCallerReading(true);
        }
        // The prompt under the screen shows the session went on after it.
        ASSERT_TRUE(caller.WaitForBytes("to Continue", 60000, from)) << ScreenDump(caller);
        size_t at = caller.Received().find(screen, from);
        EXPECT_NE(at, std::string::npos) << "the screen did not arrive whole";
        EXPECT_EQ(at, caller.Received().rfind(screen)) << "the screen arrived twice";
        if (socket) {
            const std::string& wire = static_cast<driver::SocketCaller&>(caller).Wire();
            EXPECT_NE(wire.find("x\xFF\xFF\xFF\xFF\xFF\xFFx"), std::string::npos)
                << "the 255s were not doubled";
            EXPECT_EQ(wire.find("\xFF\xFF\xFF\xFF\xFF\xFF\xFF"), std::string::npos)
                << "a 255 was doubled twice";
        }
        caller.HangUp();
        ExpectCleanExit(caller, 10000);
    }
}

}  // namespace
}  // namespace ruf::test
