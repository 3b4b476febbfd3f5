/*
 * Copies the screen cells, cursor and typed text into a value its holder keeps, and later writes
 * them back, the repaint first.
 */
#include "door/interrupted_input.h"

#include "screen/display.h"
#include "screen/screen_save.h"
#include "session/session.h"

namespace ruf {

InterruptedInput HoldInput(DoorSession& session, bool localScreenShown) {
    InterruptedInput held;
    if (localScreenShown) {
        SaveScreen(*session.display.local, held.cells, 0, 1);
    } else {
        session.line.port.callerView.Save(held.cells);
    }
    held.row = session.display.cursorRow;
    held.col = session.display.cursorCol;
    held.text = session.inputText;
    return held;
}

void ResumeInput(DoorSession& session, const InterruptedInput& held) {
    RepaintScreen(session, held.cells);
    // Repainting clears the screen and prints rows, which moves the session's cursor, so the held
    // position must be set after it.
    session.display.cursorRow = held.row;
    session.display.cursorCol = held.col;
    PrintAt(session, "",
            {.fg = 15, .row = session.display.cursorRow, .col = session.display.cursorCol});
    session.inputText = held.text;
}

}  // namespace ruf
