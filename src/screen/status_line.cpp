/*
 * Draws rows 24 and 25 of the sysop's local screen in one of two forms, the session's facts or the
 * key help, and recomputes the session's minutes. Both forms hide the cursor, blank the two rows,
 * write fields at fixed columns through a StatusWriter and then give the text area its cursor
 * back. Which form is up is kept in helpLineShown, shared by the draw and the toggle. The minutes
 * are worked out before the local display is checked, so they stay current while nothing is drawn.
 */
#include "screen/status_line.h"

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "session/session.h"

namespace ruf {

namespace {

constexpr uint8_t kStatusAttr = 0x70;  // black on light grey
constexpr uint8_t kNodeAttr = 0x4E;    // yellow on red
constexpr uint8_t kBlinkAttr = 0xF0;   // blinking black on grey

// Writes text into the status rows; a row that fills up runs on into row 25.
class StatusWriter {
  public:
    explicit StatusWriter(LocalScreen& screen) : screen_(screen) {}

    void At(int row, int col) {
        row_ = row;
        col_ = col;
    }
    void Put(const std::string& text, uint8_t attr = kStatusAttr) {
        for (char c : text) {
            // The wrap waits for the next character, so text ending in column 80 leaves col_ at 81
            // and the row unchanged. On the last row the rest of the text is dropped.
            if (col_ > LocalScreen::kCols) {
                if (row_ >= LocalScreen::kRows) return;
                ++row_;
                col_ = 1;
            }
            screen_.SetCell(row_, col_++, {static_cast<uint8_t>(c), attr});
        }
    }
    // A piece that does not fit in the rest of row 24 starts at the beginning of row 25.
    void PutWhole(const std::string& text, uint8_t attr = kStatusAttr) {
        // The minus 1 counts the current column: 10 characters from column 71 end at 80 and stay,
        // from 72 they move down.
        if (row_ == 24 && col_ + static_cast<int>(text.size()) - 1 > LocalScreen::kCols) At(25, 1);
        Put(text, attr);
    }
    int Col() const { return col_; }

  private:
    LocalScreen& screen_;
    int row_ = 24;
    int col_ = 1;
};

void BlankStatusRows(LocalScreen& screen) {
    for (int row = 24; row <= 25; ++row)
        for (int col = 1; col <= LocalScreen::kCols; ++col)
            screen.SetCell(row, col, {' ', kStatusAttr});
}

// Gives three columns up to 999 and four above; the callers then start at column 70 instead of 71,
// which keeps the last digit in column 73.
std::string RightAligned(int value) {
    char text[16];
    std::snprintf(text, sizeof text, value > 999 ? "%4d" : "%3d", value);
    return text;
}

// One digit is padded on both sides, two or three digits stand as they are, and 1234 becomes
// "1,234".
std::string TimesOnText(int timesOn) {
    auto withComma = [](int value) {
        std::string digits = std::to_string(value);
        return digits.substr(0, digits.size() - 3) + "," + digits.substr(digits.size() - 3);
    };
    if (timesOn > 999) return withComma(timesOn);
    if (timesOn > 9) return std::to_string(timesOn);
    return (timesOn < 0 ? "" : " ") + std::to_string(timesOn) + " ";
}

std::string NodeText(DoorSession& session) {
    return std::to_string(session.line.nodeNumber) + (session.line.nodeNumber < 10 ? " " : "");
}

bool PcBoardKind(DoorSession& session) {
    return IsPcboardKind(session.dropFileKind);
}

// Sets the viewport to rows 1 to 23 and puts the cursor where the session's display state has it,
// not where the status drawing ended.
void RestoreTextArea(DoorSession& session, LocalScreen& screen) {
    screen.SetViewport(1, 23);
    screen.SetAttribute(0x0F);
    screen.SetCursor(session.display.cursorRow, session.display.cursorCol);
    screen.SetCursorVisible(true);
}

}  // namespace

void UpdateTimeAccounting(DoorSession& session) {
    LocalTime now = System().Now();
    int minute = now.hour * 60 + now.minute;
    // Past midnight the clock reads less than the start: begun at 1430 (23:50), 00:10 gives 10,
    // which becomes 1450, so 20 minutes in the door.
    if (minute < session.time.startMinute) minute += 1440;
    session.time.currentMinute = static_cast<int16_t>(minute);
    session.time.minutesInDoor = static_cast<int16_t>(minute - session.time.startMinute);
    int used = minute - session.caller.logonMinute;
    // A logon before midnight with a door started after it needs its own correction: 10 minus 1420
    // is -1410, which becomes 30 minutes used.
    if (used < 0) used += 1440;
    session.time.minutesUsed = static_cast<int16_t>(used);
    int left = session.time.minutesAllowed - session.time.timeAdjust - session.time.minutesInDoor;
    session.time.minutesLeft = static_cast<int16_t>(left > 0 ? left : 0);
}

void DrawStatusLine(DoorSession& session) {
    UpdateTimeAccounting(session);
    if (!session.display.localDisplay) return;
    LocalScreen& screen = *session.display.local;
    screen.SetCursorVisible(false);
    session.console.helpLineShown = false;
    BlankStatusRows(screen);

    StatusWriter out(screen);
    out.At(24, 1);
    out.Put(NodeText(session), kNodeAttr);
    bool errorFree = !session.line.localMode && session.line.errorCorrecting;
    out.Put("(" + session.line.callerBaud + (errorFree ? "E" : "") + ") " +
            session.caller.userName);
    int nameEnd = out.Col();

    std::string title = session.doorName + session.doorVersion;
    int titleCol = (79 - static_cast<int>(title.size())) / 2;
    // A 20-character title starts at (79 - 20) / 2 = 29, unless the name reaches past that; then
    // it follows the name after two blank columns.
    if (titleCol < nameEnd) titleCol = nameEnd + 2;
    out.At(24, titleCol);
    out.Put(title);

    out.At(24, session.time.minutesUsed > 999 ? 70 : 71);
    out.Put(RightAligned(session.time.minutesUsed));
    if (PcBoardKind(session)) {
        out.At(24, 74);
        out.Put(session.console.pcbExitFlag, kBlinkAttr);
    }
    out.At(24, 75);
    out.Put(session.caller.logonTime);

    out.At(25, 1);
    out.Put(session.display.ansiDetected ? "G" : "A");
    out.At(25, 3);
    out.Put("(" + session.caller.lastCallDate + ")  ");
    out.At(25, 15);
    out.Put("Sec(" + std::to_string(session.caller.securityAtStart) +
            ")=" + std::to_string(session.caller.securityLevel));
    out.At(25, 27);
    out.Put("Times On=" + TimesOnText(session.caller.timesOn) +
            "  Up:Dn=" + std::to_string(session.caller.totalUploads) + ":" +
            std::to_string(session.caller.totalDownloads));
    out.At(25, 60);
    out.Put("HOME=Help");
    out.At(25, session.time.minutesLeft > 999 ? 70 : 71);
    out.Put(RightAligned(session.time.minutesLeft));
    out.At(25, 75);
    out.Put(ClockText(System().Now()));

    RestoreTextArea(session, screen);
}

void StatusLineToggle(DoorSession& session) {
    if (session.console.helpLineShown) {
        // Cleared here as well, because DrawStatusLine is not called while the local display is
        // off.
        session.console.helpLineShown = false;
        if (session.display.localDisplay) DrawStatusLine(session);
        return;
    }
    session.console.helpLineShown = true;
    if (!session.display.localDisplay) return;
    LocalScreen& screen = *session.display.local;
    screen.SetCursorVisible(false);
    BlankStatusRows(screen);

    StatusWriter out(screen);
    out.At(24, 1);
    out.Put(NodeText(session), kNodeAttr);
    const std::string up(1, '\x18'), down(1, '\x19'), right(1, '\x1a'), left(1, '\x1b');
    if (PcBoardKind(session)) {
        // Both lists are 77 columns wide in total, so after a two-column node number they end at
        // column 79 of row 24.
        for (const std::string& piece :
             {std::string("ALT-N = NEXT   "), std::string("ALT-X = DOS    "), up + " = Time+   ",
              down + " = Time-   ", right + " = Level+   ", left + " = Level-"})
            out.PutWhole(piece);
    } else {
        for (const std::string& piece :
             {" " + up + " = Add Time     ", down + " = Subtract Time     ",
              right + " = Add Level     ", left + " = Subtract Level "})
            out.PutWhole(piece);
    }
    out.At(25, 1);
    out.Put("  F3=Print[ ]  F4=Page[ ]  F5=Shell  F7=Alarm[ ]  F8=Dump  F9=Display  F10=Chat");
    // Columns 12, 24 and 47 are the blanks between the brackets of the key line above, so a change
    // to its text must move these numbers too.
    auto mark = [&](int col, bool flag) {
        out.At(25, col);
        out.Put(flag ? "Y" : "N");
    };
    mark(12, session.console.printerOn);
    mark(24, session.console.pageBell);
    mark(47, session.console.callerAlarm);

    RestoreTextArea(session, screen);
}

}  // namespace ruf
