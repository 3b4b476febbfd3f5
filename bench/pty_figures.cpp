// The figures of the real binary on a pty: a caller's session under /FD driven through its
// prompts by the end-to-end tests' caller, measured with the door's own CPU clock
// (schedstat) and its exit status.
#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "figures.h"
#include "support/caller_bot.h"
#include "support/door_run.h"

namespace ruf::bench {

namespace {

using Clock = std::chrono::steady_clock;
using test::Prompt;

constexpr int kStartRuns = 10;
constexpr int kIdleSeconds = 30;
constexpr int kRedraws = 20;
constexpr int kTurns = 40;
constexpr int kPromptTimeoutMs = 20000;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Milliseconds(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

void Expect(bool holds, const std::string& what, const driver::PtyCaller& caller) {
    if (!holds) throw std::runtime_error(what + "\n" + test::ScreenDump(caller));
}

double StartToFirstByteMs(test::DoorRun& run) {
    driver::PtyCaller& caller = run.StartOnStdio();
    Expect(caller.WaitFor([&] { return caller.FirstByteAt().has_value(); }, 10000),
           "the door sent nothing within 10 s", caller);
    const double ms = Milliseconds(*caller.FirstByteAt() - caller.StartedAt());
    caller.HangUp();
    Expect(caller.WaitForExit(5000).has_value(), "the door did not end after a hang-up", caller);
    return ms;
}

double IdleCpuPercent(driver::PtyCaller& caller) {
    const double before = caller.CpuSecondsSoFar();
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::seconds(kIdleSeconds);
    while (Clock::now() < end)
        caller.Pump(static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count()));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return (caller.CpuSecondsSoFar() - before) / seconds * 100.0;
}

struct Redraw {
    double bytes = 0;
    double cpuMs = 0;
};

// At the command prompt (not yet answered): "!" and back to the command prompt, again and
// again.
Redraw MeasureRedraw(driver::PtyCaller& caller, test::CallerBot& bot) {
    Redraw total;
    for (int i = 0; i < kRedraws; ++i) {
        const size_t bytes = caller.Received().size();
        const double cpu = caller.CpuSecondsSoFar();
        caller.Send("!");
        Expect(bot.NextPrompt(kPromptTimeoutMs) == Prompt::kCommand,
               "no command prompt after a redraw", caller);
        total.bytes += static_cast<double>(caller.Received().size() - bytes);
        total.cpuMs += (caller.CpuSecondsSoFar() - cpu) * 1000.0;
    }
    return {total.bytes / kRedraws, total.cpuMs / kRedraws};
}

struct Turns {
    int count = 0;
    double cpuMs = 0;
    double wallMs = 0;
};

// The caller plays as a player would; a turn runs from the answer at one command prompt to
// the next command prompt (the caller's play or draw and the computer's reply). Turns that
// end a game are left out.
Turns MeasureTurns(driver::PtyCaller& caller, test::CallerBot& bot) {
    Turns turns;
    bot.Answer(Prompt::kCommand);  // the door waits at the command prompt already found
    double cpu = caller.CpuSecondsSoFar();
    Clock::time_point start = Clock::now();
    bool gameEnded = false;
    while (turns.count < kTurns) {
        const Prompt prompt = bot.NextPrompt(kPromptTimeoutMs);
        Expect(prompt != Prompt::kExited && prompt != Prompt::kTimedOut,
               std::string("the session stopped: ") + test::PromptName(prompt), caller);
        if (prompt == Prompt::kCommand) {
            if (!gameEnded) {
                ++turns.count;
                turns.cpuMs += (caller.CpuSecondsSoFar() - cpu) * 1000.0;
                turns.wallMs += Milliseconds(Clock::now() - start);
            }
            gameEnded = false;
            cpu = caller.CpuSecondsSoFar();
            start = Clock::now();
        }
        gameEnded = gameEnded || prompt == Prompt::kPressEnter;
        bot.Answer(prompt);
    }
    return {turns.count, turns.cpuMs / turns.count, turns.wallMs / turns.count};
}

}  // namespace

std::vector<Row> MeasureDoorOnPty() {
    std::vector<double> starts;
    for (int i = 0; i < kStartRuns; ++i) {
        test::DoorRun run;
        run.PrepareDoorSys("COM0:", {.gamesPerDay = 50});
        starts.push_back(StartToFirstByteMs(run));
    }

    test::DoorRun run;
    run.PrepareDoorSys("COM0:", {.gamesPerDay = 50});
    driver::PtyCaller& caller = run.StartOnStdio();
    test::CallerBot bot(caller);
    Expect(bot.AdvanceTo(Prompt::kCommand, kPromptTimeoutMs), "no first command prompt", caller);
    const double idle = IdleCpuPercent(caller);
    const Redraw redraw = MeasureRedraw(caller, bot);
    const Turns turns = MeasureTurns(caller, bot);
    Expect(bot.PlayToEnd(std::chrono::milliseconds(0), kPromptTimeoutMs),
           "the quit did not end the session", caller);
    const std::optional<driver::ExitStatus> status = caller.WaitForExit(kPromptTimeoutMs);
    Expect(status && status->exited && status->code == 0, "the session did not exit 0", caller);

    return {
        {"Start-up to the first byte on the line", Fixed(Median(starts), 1) + " ms", "",
         "median of " + std::to_string(kStartRuns) + " starts under /FD with a DOOR.SYS"},
        {"CPU waiting at the command prompt", Fixed(idle, 3) + " % of one core", "<= 0.1 %",
         std::to_string(kIdleSeconds) + " s with no key"},
        {"Full board redraw (\"!\"): bytes sent", Fixed(redraw.bytes, 0) + " bytes", "",
         "mean of " + std::to_string(kRedraws)},
        {"Full board redraw (\"!\"): CPU", Fixed(redraw.cpuMs, 2) + " ms", "",
         "mean of " + std::to_string(kRedraws) + ", key to the next command prompt"},
        {"CPU per command turn", Fixed(turns.cpuMs, 2) + " ms", "",
         "mean of " + std::to_string(turns.count) +
             " turns (the caller's play or draw and the computer's reply); the designed pauses "
             "sleep and cost no CPU (" +
             Fixed(turns.wallMs / 1000.0, 2) + " s a turn on the clock)"},
        {"Peak resident memory over a whole session", std::to_string(status->peakRssKb) + " KiB",
         "", "start, idle, redraws, turns, quit, exit 0"},
    };
}

}  // namespace ruf::bench
