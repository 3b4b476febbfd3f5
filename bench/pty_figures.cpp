// The figures of the real binary on a pty: a caller's session under /FD driven through its
// prompts by the end-to-end tests' caller, measured with the door's own CPU clock
// (schedstat), its context switches, read and write calls and memory (/proc) and its exit
// status; the system calls of a redraw are counted by strace in a pass of their own.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "figures.h"
#include "support/caller_bot.h"
#include "support/door_run.h"
#include "support/temporary_directory.h"

namespace ruf::bench {

namespace {

using Clock = std::chrono::steady_clock;
using test::Prompt;

constexpr int kStartRuns = 20;
constexpr int kIdleSeconds = 30;
constexpr int kConsoleIdleSeconds = 10;
constexpr int kRedraws = 20;
constexpr int kTracedRedraws = 5;
constexpr int kTurns = 40;
constexpr int kPromptTimeoutMs = 20000;
constexpr std::string_view kProbe = "\x1b[6n";

// Takes the values by copy so that sorting leaves the caller's order alone. With an even count it
// returns the upper of the two middle values, not their mean: 20 runs give index 10, the 11th
// smallest. An empty list gives 0.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Milliseconds(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

// The throw ends the whole benchmark: main catches it, prints the text and returns 1 before it has
// printed a row, so a step that failed never leaves a partial table. The screen dump shows where
// the door stood at that moment.
void Expect(bool holds, const std::string& what, const driver::PtyCaller& caller) {
    if (!holds) throw std::runtime_error(what + "\n" + test::ScreenDump(caller));
}

// A counter of /proc/<pid>/<file> ("name: value" or "name value" lines).
long ProcCounter(pid_t pid, const std::string& file, std::string_view name) {
    // The file is opened afresh at each call, so the value is current. A file that cannot be
    // opened or a name that is not found both give 0, which a caller cannot tell from a counter
    // that stands at 0. Matching at the start of the line keeps "voluntary_ctxt_switches" from
    // finding the "nonvoluntary_ctxt_switches" line.
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with(name) && line.size() > name.size() && line[name.size()] == ':')
            return std::strtol(line.c_str() + name.size() + 1, nullptr, 10);
    return 0;
}

// Totals since the door started, so a single reading says little. The measurements take one before
// and one after a step and use the difference.
struct Counters {
    double cpuSeconds = 0;
    long wakeUps = 0;  // voluntary context switches: each is a sleep the door woke from
    long reads = 0;
    long writes = 0;
};

// The values are read one after another, not in one instant, so a before and after pair suits a
// door that is waiting at a prompt at both ends.
Counters CountersNow(const driver::PtyCaller& caller) {
    const pid_t pid = caller.Pid();
    return {caller.CpuSecondsSoFar(), ProcCounter(pid, "status", "voluntary_ctxt_switches"),
            ProcCounter(pid, "io", "syscr"), ProcCounter(pid, "io", "syscw")};
}

struct Start {
    double firstByteMs = 0;
    double introductionMs = 0;  // the first byte after the probe, which the caller answers
};

// Starts the door, takes both times from the same session and then hangs up, so each call needs a
// run that is prepared and not yet started. The door must also have ended within 5 s of the
// hang-up, or the benchmark fails.
Start MeasureStart(test::DoorRun& run) {
    driver::PtyCaller& caller = run.StartOnStdio();
    std::optional<Clock::time_point> introduction;
    auto afterProbe = [&] {
        // The whole of what was received is searched each time, so a probe split over two reads is
        // still found. One byte more than the probe is needed: with the 4-byte probe at offset 10,
        // the condition holds from 15 bytes on.
        const size_t probe = caller.Received().find(kProbe);
        if (probe != std::string::npos && caller.Received().size() > probe + kProbe.size())
            introduction = Clock::now();
        return introduction.has_value();
    };
    // This check has to come before both optionals are dereferenced below. Success means that the
    // probe and a byte after it have arrived, so a first byte exists and the introduction's time
    // has been set.
    Expect(caller.WaitFor(afterProbe, 10000), "nothing followed the probe within 10 s", caller);
    Start start{Milliseconds(*caller.FirstByteAt() - caller.StartedAt()),
                Milliseconds(*introduction - caller.StartedAt())};
    // The times are already taken, so the time the door needs to shut down does not count in them.
    caller.HangUp();
    Expect(caller.WaitForExit(5000).has_value(), "the door did not end after a hang-up", caller);
    return start;
}

struct Idle {
    double cpuPercent = 0;
    double wakeUpsPerSecond = 0;
    double cpuPerWakeUpUs = 0;
};

// Lets the line run for the given time without sending a key and divides what the counters gained
// by the time that really passed. The door should already be waiting at a prompt, or the work of
// getting there is counted as idle cost.
Idle MeasureIdle(driver::PtyCaller& caller, int seconds) {
    const Counters before = CountersNow(caller);
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::seconds(seconds);
    // Pump may return before its time is up, so the loop asks again for what is left. Under a
    // millisecond the cast gives 0 and the loop turns quickly until the end, at the expense of
    // this process and not of the door's own counters.
    while (Clock::now() < end)
        caller.Pump(static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count()));
    const Counters after = CountersNow(caller);
    // The time is measured again and not taken from the parameter, as the last pump and the
    // reading of /proc can run past the planned end.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // At least 1, for the division only: a door that never woke would otherwise divide by zero.
    // The rate below uses the true difference and can be 0.
    const long wakeUps = std::max(after.wakeUps - before.wakeUps, 1L);
    // For example 0.003 s of CPU and 10 wake-ups in 30 s give 0.01 percent, 0.33 wake-ups per
    // second and 300 µs for each wake-up.
    return {(after.cpuSeconds - before.cpuSeconds) / elapsed * 100.0,
            static_cast<double>(after.wakeUps - before.wakeUps) / elapsed,
            (after.cpuSeconds - before.cpuSeconds) * 1e6 / static_cast<double>(wakeUps)};
}

struct Redraw {
    double bytes = 0;
    double cpuMs = 0;
    double writes = 0;
    double reads = 0;
};

// At the command prompt (not yet answered): "!" and back to the command prompt, again and
// again; medians.
Redraw MeasureRedraw(driver::PtyCaller& caller, test::CallerBot& bot) {
    std::vector<double> bytes, cpu, writes, reads;
    for (int i = 0; i < kRedraws; ++i) {
        // The size and the counters are taken before the key is sent, so the whole answer to it
        // falls inside the difference.
        const size_t received = caller.Received().size();
        const Counters before = CountersNow(caller);
        caller.Send("!");
        // Waiting for the next command prompt marks the end of one redraw and keeps the next key
        // from overlapping it. It also leaves the door at an unanswered command prompt, which the
        // measurements that follow rely on.
        Expect(bot.NextPrompt(kPromptTimeoutMs) == Prompt::kCommand,
               "no command prompt after a redraw", caller);
        const Counters after = CountersNow(caller);
        bytes.push_back(static_cast<double>(caller.Received().size() - received));
        cpu.push_back((after.cpuSeconds - before.cpuSeconds) * 1000.0);
        writes.push_back(static_cast<double>(after.writes - before.writes));
        reads.push_back(static_cast<double>(after.reads - before.reads));
    }
    // Each column has its own median, so the four numbers need not come from the same redraw.
    return {Median(bytes), Median(cpu), Median(writes), Median(reads)};
}

// Every system call of a few redraws, counted by strace attached to the door (which slows it,
// so this pass has no CPU figure); -1 when strace cannot attach.
double TracedSyscallsPerRedraw(driver::PtyCaller& caller, test::CallerBot& bot) {
    test::TemporaryDirectory scratch;
    const std::string report = scratch.Path() + "/strace.txt";
    // A fork of this process and not a ChildProcess: strace attaches to the door that is already
    // running, and it is stopped and reaped by hand below.
    const pid_t tracer = fork();
    if (tracer < 0) return -1;
    if (tracer == 0) {
        // The door's process id, as the caller object copied by the fork still holds it.
        const std::string pid = std::to_string(caller.Pid());
        execlp("strace", "strace", "-c", "-q", "-o", report.c_str(), "-p", pid.c_str(),
               static_cast<char*>(nullptr));
        // Reached only when strace cannot be executed. _exit leaves without running the parent's
        // exit handlers or flushing its copied output buffers a second time. No report is then
        // written, and the result stays -1.
        _exit(127);
    }
    // strace prints nothing when it has attached; the door's next wake-up shows it is.
    caller.Pump(500);
    for (int i = 0; i < kTracedRedraws; ++i) {
        caller.Send("!");
        Expect(bot.NextPrompt(kPromptTimeoutMs) == Prompt::kCommand,
               "no command prompt after a traced redraw", caller);
    }
    // An interrupt makes strace detach and write its summary, where a kill would leave no report.
    // The wait must come before the report is opened, so that the file is complete, and it also
    // reaps the tracer.
    kill(tracer, SIGINT);
    int status = 0;
    waitpid(tracer, &status, 0);
    std::ifstream in(report);
    std::string line;
    long total = -1;
    // The summary's last line: "100.00 <seconds> <usecs/call> <calls> <errors> total".
    while (std::getline(in, line)) {
        double percent = 0, seconds = 0;
        long perCall = 0, calls = 0;
        // Both the word and four leading numbers are required, so headings and the rows of single
        // calls do not count. "100.00 0.000500 2 250 total" gives 250 calls, which over 5 redraws
        // is 50 each.
        if (line.find("total") != std::string::npos &&
            std::sscanf(line.c_str(), "%lf %lf %ld %ld", &percent, &seconds, &perCall, &calls) == 4)
            total = calls;
    }
    return total < 0 ? -1 : static_cast<double>(total) / kTracedRedraws;
}

struct Turns {
    int count = 0;
    double cpuMs = 0;
    double wallMs = 0;
    double wakeUps = 0;
    double writes = 0;
};

// The caller plays as a player would; a turn runs from the answer at one command prompt to
// the next command prompt (the caller's play or draw and the computer's reply). Turns that
// end a game are left out. Medians.
Turns MeasureTurns(driver::PtyCaller& caller, test::CallerBot& bot) {
    std::vector<double> cpuMs, wallMs, wakeUps, writes;
    Counters before = CountersNow(caller);
    bot.Answer(Prompt::kCommand);  // the door waits at the command prompt already found
    double cpu = caller.CpuSecondsSoFar();
    Clock::time_point start = Clock::now();
    bool gameEnded = false;
    // Counts recorded turns and not prompts, so turns left out because a game ended are made up
    // for by further play.
    while (static_cast<int>(cpuMs.size()) < kTurns) {
        const Prompt prompt = bot.NextPrompt(kPromptTimeoutMs);
        Expect(prompt != Prompt::kExited && prompt != Prompt::kTimedOut,
               std::string("the session stopped: ") + test::PromptName(prompt), caller);
        if (prompt == Prompt::kCommand) {
            const Counters now = CountersNow(caller);
            // Prompts of other kinds may come between two command prompts, so the flag is carried
            // until the next command prompt. A sequence of command, press Enter, command records
            // nothing at the second command, and timing begins anew there.
            if (!gameEnded) {
                cpuMs.push_back((caller.CpuSecondsSoFar() - cpu) * 1000.0);
                wallMs.push_back(Milliseconds(Clock::now() - start));
                wakeUps.push_back(static_cast<double>(now.wakeUps - before.wakeUps));
                writes.push_back(static_cast<double>(now.writes - before.writes));
            }
            gameEnded = false;
            // The start values are renewed before the answer below is sent, so the next turn
            // includes the door's handling of that answer.
            before = now;
            cpu = caller.CpuSecondsSoFar();
            start = Clock::now();
        }
        // Set after the command branch has cleared it, so the flag speaks of the turn now running.
        gameEnded = gameEnded || prompt == Prompt::kPressEnter;
        bot.Answer(prompt);
    }
    return {static_cast<int>(cpuMs.size()), Median(cpuMs), Median(wallMs), Median(wakeUps),
            Median(writes)};
}

// A serial line with the sysop's console (a second pty) showing the status line.
Idle ConsoleIdle(const std::string& binary) {
    test::DoorRun run;
    run.binary = binary;
    run.PrepareDoorSys("COM1:", {.gamesPerDay = 50});
    driver::PtyCaller& caller = run.StartOnSerial(driver::SysopSide::kPty);
    test::CallerBot bot(caller);
    Expect(bot.AdvanceTo(Prompt::kCommand, kPromptTimeoutMs), "no command prompt on COM1", caller);
    const Idle idle = MeasureIdle(caller, kConsoleIdleSeconds);
    caller.HangUp();
    caller.WaitForExit(kPromptTimeoutMs);
    return idle;
}

std::string Microseconds(double ms) {
    return Fixed(ms * 1000.0, 0) + " µs";
}

}  // namespace

// Runs the short start-up sessions first, then one long session for the rest, then the console
// session. A failure in any of them throws, and no rows are returned.
std::vector<Row> MeasureDoorOnPty(const std::string& binary) {
    std::vector<double> firstBytes, introductions;
    for (int i = 0; i < kStartRuns; ++i) {
        // A new run for each start, so that every start is that of a new process.
        test::DoorRun run;
        run.binary = binary;
        run.PrepareDoorSys("COM0:", {.gamesPerDay = 50});
        const Start start = MeasureStart(run);
        firstBytes.push_back(start.firstByteMs);
        introductions.push_back(start.introductionMs);
    }

    test::DoorRun run;
    run.binary = binary;
    run.PrepareDoorSys("COM0:", {.gamesPerDay = 50});
    driver::PtyCaller& caller = run.StartOnStdio();
    test::CallerBot bot(caller);
    Expect(bot.AdvanceTo(Prompt::kCommand, kPromptTimeoutMs), "no first command prompt", caller);
    // Read before any other step, as redraws and play could dirty more pages and the figure is
    // meant for a door that has just reached its prompt.
    const driver::MemoryUse atPrompt = caller.MemorySoFar();
    const Idle idle = MeasureIdle(caller, kIdleSeconds);
    // The order matters from here: idling, the redraws and the trace each end at the unanswered
    // command prompt the next one needs, while the turns end past it and so come last. The
    // redraws' CPU is measured before strace is attached, which would slow them.
    const Redraw redraw = MeasureRedraw(caller, bot);
    const double syscalls = TracedSyscallsPerRedraw(caller, bot);
    const Turns turns = MeasureTurns(caller, bot);
    Expect(bot.PlayToEnd(std::chrono::milliseconds(0), kPromptTimeoutMs),
           "the quit did not end the session", caller);
    const std::optional<driver::ExitStatus> status = caller.WaitForExit(kPromptTimeoutMs);
    // Also guards the use of the status in the rows below, where its peak memory is read without
    // another check.
    Expect(status && status->exited && status->code == 0, "the session did not exit 0", caller);
    const Idle console = ConsoleIdle(binary);

    const std::string starts = "median of " + std::to_string(kStartRuns) +
                               " starts under /FD with a DOOR.SYS, the caller answering the "
                               "probe at once";
    return {
        {"Start-up to the first byte on the line", Fixed(Median(firstBytes), 2) + " ms",
         "<= 1.2 ms", starts},
        {"Start to the introduction", Fixed(Median(introductions), 1) + " ms", "<= 50 ms",
         starts + "; the first byte after the probe"},
        {"CPU waiting at the command prompt", Fixed(idle.cpuPercent, 3) + " % of one core",
         "<= 0.1 %", std::to_string(kIdleSeconds) + " s with no key, /FD, no console"},
        {"Wake-ups per second waiting for a key, headless", Fixed(idle.wakeUpsPerSecond, 2),
         "<= 0.1",
         "voluntary context switches over the same " + std::to_string(kIdleSeconds) + " s"},
        {"Wake-ups per second waiting for a key, with a console",
         Fixed(console.wakeUpsPerSecond, 2), "<= 1",
         std::to_string(kConsoleIdleSeconds) +
             " s at the command prompt on COM1 with the sysop's console (a second pty)"},
        {"CPU of one wake-up, with a console", Fixed(console.cpuPerWakeUpUs, 0) + " µs", "",
         "the same " + std::to_string(kConsoleIdleSeconds) +
             " s: the door's CPU over its wake-ups (each one renders the status clock)"},
        {"Full board redraw (\"!\"): bytes sent", Fixed(redraw.bytes, 0) + " bytes", "",
         "median of " + std::to_string(kRedraws)},
        {"Full board redraw (\"!\"): CPU", Microseconds(redraw.cpuMs), "<= 200 µs",
         "median of " + std::to_string(kRedraws) + ", key to the next command prompt"},
        {"Full board redraw (\"!\"): writes and reads",
         Fixed(redraw.writes, 0) + " writes, " + Fixed(redraw.reads, 0) + " reads", "",
         "median of " + std::to_string(kRedraws) + ", syscw and syscr of /proc/<pid>/io"},
        {"Full board redraw (\"!\"): system calls",
         syscalls < 0 ? "strace could not attach" : Fixed(syscalls, 0), "",
         "strace -c attached for " + std::to_string(kTracedRedraws) + " more redraws, per redraw"},
        {"CPU per command turn", Microseconds(turns.cpuMs), "<= 100 µs",
         "median of " + std::to_string(turns.count) +
             " turns (the caller's play or draw and the computer's reply); the designed pauses "
             "sleep and cost no CPU (" +
             Fixed(turns.wallMs / 1000.0, 2) + " s a turn on the clock)"},
        {"Command turn: wake-ups and writes",
         Fixed(turns.wakeUps, 0) + " wake-ups, " + Fixed(turns.writes, 0) + " writes", "",
         "medians of the same turns: voluntary context switches (each pause and each key is "
         "one) and syscw"},
        {"Peak resident memory over a whole session", std::to_string(status->peakRssKb) + " KiB",
         "<= 2048 KiB", "start, idle, redraws, turns, quit, exit 0 (the exit status's maximum)"},
        {"Private dirty memory at the command prompt",
         std::to_string(atPrompt.privateDirtyKb) + " KiB", "<= 128 KiB",
         "Private_Dirty of /proc/<pid>/smaps_rollup: what one more node costs"},
    };
}

}  // namespace ruf::bench
