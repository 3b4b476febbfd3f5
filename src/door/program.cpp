#include "door/program.h"

#include "door/door.h"
#include "door/line_stall.h"
#include "platform/run_time_error.h"
#include "screen/display.h"
#include "session/program_end.h"
#include "session/serial_port.h"
#include "session/session.h"

namespace ruf {

namespace {

// The caller's line waits for a caller who stops reading as the input loop would, in this
// session.
void HandLineStallWait(DoorSession& session) {
    SetLineStallWait(session.line.port,
                     [&session](size_t limit) { return AwaitLineRoom(session, limit); });
}

}  // namespace

int RunProgram(Door& door, const std::function<void()>& entry) {
    DoorSession& session = door.session;
    HandLineStallWait(session);
    try {
        try {
            entry();
        } catch (const RunTimeError& error) {
            // The module error handler: report, log and end; nothing is resumed.
            ReportError(session, error.number, error.line, error.file);
        }
    } catch (const ProgramEnd& end) {
        return end.exitCode;
    }
    return kExitNormal;
}

void ResetDoorState(Door& door) {
    HandLineStallWait(door.session);
}

}  // namespace ruf
