#include "screen/clear_to_end.h"

#include "screen/display.h"
#include "screen/markup.h"
#include "session/serial_port.h"
#include "session/session.h"

namespace ruf {

void ClearToEol(DoorSession& session, int row, int col, int background) {
    if (row < 1 || row > 23 || col < 1 || col > 80) return;
    std::string clear = ColorSequence(session, 15, background, false) + kEscape + "[0K";
    if (session.display.localDisplay) {
        LocalScreen& screen = *session.display.local;
        screen.SetCursor(row, col);
        // Without the console's line end: on row 23 it would scroll the board away locally
        // while the caller's screen stays put.
        screen.Write(clear);
    }
    if (!session.line.localMode) {
        PrintAt(session, "", {.fg = 0, .bg = 0, .row = row, .col = col});
        PortSendText(session.line.port, clear);
    }
    PrintAt(session, "", {.row = session.display.cursorRow, .col = session.display.cursorCol});
    session.display.local->SetCursor(session.display.cursorRow, session.display.cursorCol);
}

}  // namespace ruf
