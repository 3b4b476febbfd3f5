#include "door/program.h"

#include "door/caller_view.h"
#include "door/config_file.h"
#include "door/serial_port.h"
#include "platform/run_time_error.h"
#include "screen/display.h"
#include "session/program_end.h"
#include "session/session.h"

namespace ruf {

int RunProgram(void (*entry)()) {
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
    configFile.Close();
    ResetSerialPort();
    ResetCallerView();
}

}  // namespace ruf
