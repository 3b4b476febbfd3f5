#include "game/data_lock.h"

#include "door/exit.h"
#include "door/input.h"
#include "platform/platform.h"
#include "platform/run_time_error.h"
#include "session/serial_port.h"
#include "session/session.h"

namespace ruf {

namespace {

// Asked before each pause of a lock wait; looking at the line also sends what the door said.
bool CallHasEnded(DoorSession& session) {
    return System().HangupRequested() || (!session.line.localMode && PortCarrierLost());
}

// The lock cannot be had: the drop file is the node's own, so the BBS still gets it back
// before the error report ends the call.
[[noreturn]] void ReportLockRefused(DoorSession& session, int location) {
    try {
        WriteBackDropFile(session);
    } catch (const RunTimeError&) {
        // The stuck lock is what the report is about.
    }
    throw RunTimeError{errors::kPermissionDenied, location};
}

}  // namespace

FileLock LockDataFiles(DoorSession& session, int location) {
    try {
        return FileLock(kDataLockFile, kDataLockWaitMs,
                        [&session] { return CallHasEnded(session); });
    } catch (const LockWaitAbandoned&) {
        // The caller hung up during the wait: the call ends as any dropped call does, at once.
        if (!session.endingFromLockWait) {
            session.endingFromLockWait = true;
            struct Reset {
                bool& ending;
                ~Reset() { ending = false; }
            } reset{session.endingFromLockWait};
            OnCarrierLost(session);
        }
    } catch (const RunTimeError& error) {
        if (error.number != errors::kPermissionDenied) throw RunTimeError{error.number, location};
    }
    ReportLockRefused(session, location);
}

}  // namespace ruf
