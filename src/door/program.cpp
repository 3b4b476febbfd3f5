#include "door/program.h"

#include "door/line_stall.h"
#include "platform/run_time_error.h"
#include "screen/display.h"
#include "session/caller_view.h"
#include "session/program_end.h"
#include "session/serial_port.h"
#include "session/session.h"

namespace ruf {

int RunProgram(const std::function<void()>& entry) {
    // The caller's line waits for a caller who stops reading as the input loop would.
    SetLineStallWait(&AwaitLineRoom);
    try {
        try {
            entry();
        } catch (const RunTimeError& error) {
            // The module error handler: report, log and end; nothing is resumed.
            ReportError(error.number, error.line, error.file);
        }
    } catch (const ProgramEnd& end) {
        return end.exitCode;
    }
    return kExitNormal;
}

void ResetDoorState() {
    session = DoorSession{};
    ResetSerialPort();
    SetLineStallWait(&AwaitLineRoom);
    ResetCallerView();
}

}  // namespace ruf
