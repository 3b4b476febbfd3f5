/*
 * Loops until the line's unsent output falls to the limit, giving each turn to the hang-up check,
 * the deadlines, then one sysop key or a short wait for sending.
 */
#include "door/line_stall.h"

#include <string>

#include "door/input.h"
#include "door/sysop.h"
#include "platform/platform.h"
#include "session/session.h"

namespace ruf {

namespace {

// As the input loop's turns: every second of the clock is seen, at next to no cost.
constexpr int64_t kTurnWaitMs = 500;

}  // namespace

bool AwaitLineRoom(DoorSession& session, size_t limit) {
    if (session.awaitingLineRoom) return true;
    session.awaitingLineRoom = true;
    // The destructor clears the flag on every way out, the ProgramEnd that DoorExit throws
    // included; left set, it would make later waits return at once.
    struct Done {
        bool& waiting;
        ~Done() { waiting = false; }
    } done{session.awaitingLineRoom};

    Platform& system = System();
    SerialLine& line = system.Line();
    int64_t lastTaken = system.MonotonicMs();
    bool statusRefreshed = false;
    while (line.IsOpen() && line.PendingOutput() > limit) {
        if (system.HangupRequested() || line.CarrierLost()) return false;
        RefreshStatusLine(session, statusRefreshed);
        EndCallIfTimeUsedUp(session);
        if (system.MonotonicMs() - lastTaken > int64_t{IdleLimitSeconds(session)} * 1000)
            OnCarrierLost(session);

        std::string key = system.Keys().ReadKey();
        if (!key.empty()) {
            session.lastActivity = SecondsSinceMidnight();
            KeyCode(session, key);
            SysopKey(session, session.lastKeyCode);
            continue;
        }
        // Sampled only on a turn without a key, so output a key adds cannot hide progress; a drop
        // across this wait restarts the idle clock.
        size_t before = line.PendingOutput();
        system.WaitToSend(system.MonotonicMs() + kTurnWaitMs);
        if (line.PendingOutput() < before) lastTaken = system.MonotonicMs();
    }
    return true;
}

}  // namespace ruf
