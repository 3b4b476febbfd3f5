/*
 * Keeps the local console and the caller's serial line in step through one logical cursor,
 * cursorRow and cursorCol in session.display. PrintAt converts case, expands markup, builds a
 * single output string and writes it to whichever of the two are switched on. Code that writes raw
 * bytes instead, as the two file displays do, moves the console without touching that cursor, so
 * it has to be set by hand or by the next positioned print. PrintAt brings the cursor back into
 * rows 1 to 23 and columns 1 to 80 before using it. ReportError takes over the console, logs the
 * failure and leaves by throwing ProgramEnd.
 */
#include "screen/display.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "platform/files.h"
#include "platform/platform.h"
#include "platform/run_time_error.h"
#include "screen/error_banner.h"
#include "screen/markup.h"
#include "screen/status_line.h"
#include "session/program_end.h"
#include "session/serial_port.h"
#include "session/session.h"

namespace ruf {

namespace {

// Ordinary text stops at row 23; only SendFileBlocks opens the viewport to row 25, and it sets 23
// again when it is done.
constexpr int kLastTextRow = 23;
constexpr int kLastColumn = 80;

void ApplyCaseMode(std::string& text, int caseMode) {
    if (caseMode == 1) text = UpperCase(std::move(text));
    if (caseMode == -1) text = LowerCase(std::move(text));
}

// `positionLength` is how many bytes at the start are the position sequence of the display's
// cursor (none without ANSI).
void WriteLocal(DoorSession& session, std::string_view bytes, size_t positionLength) {
    LocalScreen& screen = *session.display.local;
    // The console device's colour is its own: every ANSI output string ends with a reset, so
    // the white set for teletype output must not brighten a dark blinking colour, which
    // starts without one.
    if (session.display.ansiDetected) screen.SetAttribute(0x07);
    // The position is made directly, as its sequence would make it, unless earlier bytes left
    // a sequence open that the position's bytes would go on with.
    if (positionLength > 0 && !screen.InSequence()) {
        // Row and column come from the session, so PrintConverted must have settled the cursor
        // before it calls here. The position bytes are then skipped, not written twice.
        screen.MoveTo(session.display.cursorRow, session.display.cursorCol);
        screen.Write(bytes.substr(positionLength));
        return;
    }
    // Without ANSI the bytes carry no position at all, so this call is the only thing that places
    // the text.
    screen.SetCursor(session.display.cursorRow, session.display.cursorCol);
    screen.Write(bytes);
}

// The message is 15 characters wide, so centring puts it at column 32. The wait leaves it readable
// before the caller of the display draws over it.
void ShowFileNotFound(DoorSession& session) {
    NewLines(session, 1);
    PrintAt(session, "File not found!", {.fg = 12, .beep = true, .newline = true, .centre = true});
    WaitSeconds(session, 2);
}

// Folding to upper case lets one table match both cases of the final letter. Only moves without a
// count are found: ESC [ A matches, ESC [ 5 A does not. An empty file gives false.
bool IsCursorMovementScreen(const std::vector<std::string>& lines) {
    static constexpr const char* kMoves[] = {"\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1b[S"};
    for (const std::string& line : lines) {
        std::string upper = UpperCase(line);
        for (const char* move : kMoves)
            if (upper.find(move) != std::string::npos) return true;
    }
    return false;
}

// Taking the byte as uint8_t keeps the argument of toupper within 0 to 255, the range it is
// defined for.
bool IsStopKey(uint8_t byte) {
    char c = static_cast<char>(std::toupper(byte));
    return c == 'Q' || c == 'X' || c == ' ';
}

}  // namespace

namespace {

// The display's print buffer, or one of its own for a PrintAt made while another one sends
// (what a wait for room on the line prints).
class BorrowedPrintBuffer {
  public:
    // The first borrower claims the display's buffer; a print nested inside it finds the flag set
    // and gets its own strings, so it cannot overwrite output still being sent.
    explicit BorrowedPrintBuffer(PrintBuffer& kept) : kept_(kept) {
        if (kept_.inUse) {
            own_.emplace();
        } else {
            kept_.inUse = true;
        }
    }
    // Only the borrower that set the flag clears it. A nested one must leave it set, because the
    // outer print is still using the buffer. This also runs when an exception leaves the print.
    ~BorrowedPrintBuffer() {
        if (!own_) kept_.inUse = false;
    }
    // A copy would clear the flag a second time, possibly while another print holds the buffer.
    BorrowedPrintBuffer(const BorrowedPrintBuffer&) = delete;
    BorrowedPrintBuffer& operator=(const BorrowedPrintBuffer&) = delete;
    std::string& Text() { return Buffer().text; }
    MarkedUpText& Marked() { return Buffer().marked; }
    std::string& Output() { return Buffer().output; }

  private:
    // The choice is fixed at construction, so references handed out stay good for this object's
    // whole life.
    PrintBuffer& Buffer() { return own_ ? *own_ : kept_; }

    PrintBuffer& kept_;
    // Made only when the display's is taken, so that the common print builds no strings.
    std::optional<PrintBuffer> own_;
};

// ESC "[" row ";" column "f", appended in one piece.
void AppendCursorPosition(std::string& out, int row, int col) {
    constexpr int kDigits = 11;  // an int's sign and digits
    // Room for the longest case, 2 + 11 + 1 + 11 + 1 = 26 bytes, so the to_chars results need no
    // check. Row 5, column 12 uses 7 of them.
    char sequence[2 + kDigits + 1 + kDigits + 1];
    char* end = sequence;
    *end++ = kEscape[0];
    *end++ = '[';
    end = std::to_chars(end, end + kDigits, row).ptr;
    *end++ = ';';
    end = std::to_chars(end, end + kDigits, col).ptr;
    *end++ = 'f';
    out.append(sequence, static_cast<size_t>(end - sequence));
}

// The text after its case conversion, at the options' place.
void PrintConverted(DoorSession& session, const std::string& text, const PrintOptions& options,
                    MarkedUpText& marked, std::string& output) {
    if (options.row != 0) session.display.cursorRow = static_cast<int16_t>(options.row);
    if (options.col != 0) session.display.cursorCol = static_cast<int16_t>(options.col);

    ApplyMarkup(session, text, options.fg, options.bg, options.blink, options.markup,
                options.suppressPairs, marked);

    // Clamped after the options are applied, because a raw file display can leave the row far
    // down: a cursor row of 40 becomes 23 here.
    session.display.cursorRow =
        static_cast<int16_t>(std::clamp<int>(session.display.cursorRow, 1, kLastTextRow));
    session.display.cursorCol =
        static_cast<int16_t>(std::clamp<int>(session.display.cursorCol, 1, kLastColumn));
    // Colour sequences made by the markup are not counted, but any escape sequence already in the
    // text is, since the visible text keeps it.
    int visibleLength = static_cast<int>(marked.visible.size());
    // Centring overrides the column option. 20 characters leave 60, so the text starts at column
    // 30; 79 or 80 start at column 1. Longer text keeps the column it had.
    if (options.centre && visibleLength < 81) {
        int pad = 80 - visibleLength;
        session.display.cursorCol = static_cast<int16_t>(pad > 1 ? pad / 2 : 1);
    }

    output.clear();
    size_t positionLength = 0;
    if (session.display.ansiDetected) {
        // ANSI without colour still gets positions and the closing reset, but the text between
        // them is the plain visible one.
        const std::string& shown = session.display.colorGraphics ? marked.coloured : marked.visible;
        AppendCursorPosition(output, session.display.cursorRow, session.display.cursorCol);
        positionLength = output.size();
        output += shown;
        output += std::string_view("\x1b[0m");
    } else {
        output += marked.visible;
    }

    // The local write comes before the bell is appended, so the beep sounds only at the caller's
    // end.
    if (session.display.localDisplay) WriteLocal(session, output, positionLength);
    if (!session.line.localMode) {
        if (options.beep) output += '\a';
        PortSendText(session.line.port, output);
    }
    // The column stops at 80 and does not wrap: from column 75, ten characters leave it at 80, not
    // at 5 on the next row.
    session.display.cursorCol =
        static_cast<int16_t>(std::min(session.display.cursorCol + visibleLength, kLastColumn));
    // Must follow the column update, because NewLines puts the column back to 1.
    if (options.newline) NewLines(session, 1);
    // Done even when the local display is off, so display.local has to point at a screen in every
    // session that prints.
    session.display.local->SetAttribute(0x0F);
}

}  // namespace

void PrintAt(DoorSession& session, std::string& text, const PrintOptions& options) {
    // The caller's variable keeps the converted text; converting twice changes nothing.
    ApplyCaseMode(text, options.caseMode);
    // Served before the buffer is borrowed, so that anything printed on its behalf can still use
    // the display's buffer.
    ServeCarrierEvent(session.line.port);
    BorrowedPrintBuffer buffer(session.display.printBuffer);
    PrintConverted(session, text, options, buffer.Marked(), buffer.Output());
}

// Takes literals and constant strings, whose case conversion happens in the buffer's copy. The
// view must not look into the display's print buffer, which is emptied before the copy.
void PrintAt(DoorSession& session, std::string_view textView, const PrintOptions& options) {
    ServeCarrierEvent(session.line.port);
    BorrowedPrintBuffer buffer(session.display.printBuffer);
    std::string& text = buffer.Text();
    // Appended rather than assigned: assigning takes the general replace of std::string.
    text.clear();
    text.append(textView);
    ApplyCaseMode(text, options.caseMode);
    PrintConverted(session, text, options, buffer.Marked(), buffer.Output());
}

void ClearScreen(DoorSession& session, int& background) {
    session.display.cursorRow = 1;
    session.display.cursorCol = 1;
    // The caller's variable receives the normalised colour: 12 becomes 4, 31 becomes 7, and 32 or
    // more becomes 0. A negative value stays as it is, and ColorSequence draws it as black.
    if (background >= 8 && background <= 31) background %= 8;
    if (background >= 32) background = 0;
    std::string clear = ColorSequence(session, 15, background, false) + kEscape + "[2J";
    // Only ANSI.SYS-style terminals home the cursor on a clear; the caller's may not, and the
    // screens that follow are drawn line by line from wherever the cursor stands.
    if (!session.line.localMode)
        PortSendText(session.line.port,
                     session.display.ansiDetected ? clear + kEscape + "[H" : "\f");
    if (session.display.localDisplay) {
        LocalScreen& screen = *session.display.local;
        screen.SetCursor(1, 1);
        if (session.display.ansiDetected) {
            screen.Write(clear + kLineEnd);
        } else {
            screen.SetAttribute(0x07);
            screen.ClearViewport();
        }
        // Drawn last, so that the clear above cannot wipe it out.
        DrawStatusLine(session);
    }
}

// Accepts a literal when nobody needs the normalised value back. The named local is an lvalue, so
// the call goes to the other overload and not back into this one.
void ClearScreen(DoorSession& session, int&& background) {
    int normalised = background;
    ClearScreen(session, normalised);
}

void NewLines(DoorSession& session, int count) {
    for (int i = 0; i < count; ++i) {
        if (!session.line.localMode) PortSendText(session.line.port, kLineEnd);
        if (session.display.localDisplay) session.display.local->Write(kLineEnd);
        // From row 22, two line ends first reach 23, then 24, which is pulled back to 23 because
        // the screen has scrolled instead.
        if (++session.display.cursorRow > kLastTextRow) {
            // The caller's screen scrolls once more unless the last key was Enter.
            if (session.inputText != "\r" && !session.line.localMode)
                PortSendText(session.line.port, kLineEnd);
            session.display.cursorRow = kLastTextRow;
        }
    }
    // A count of zero or less sends nothing, so the column must stay where it was.
    if (count >= 1) session.display.cursorCol = 1;
}

// Mode 1 clears the screen first, mode 2 positions each line through PrintAt, and other modes
// write lines raw from the top left. pressEnter must be set when pauseAtEnd is 1, and
// pressEnterOrExit when the file can reach 21 lines.
void ShowTextFile(DoorSession& session, const std::string& fileName, int pauseAtEnd, int mode,
                  const PageWaits& waits) {
    std::string name = Trim(fileName);
    if (!FileExists(name)) {
        ShowFileNotFound(session);
        return;
    }
    if (mode == 1) {
        ClearScreen(session, 0);
    } else {
        PrintAt(session, "", {.row = 1, .col = 1});
    }
    std::vector<std::string> lines = ReadTextLines(name);
    if (IsCursorMovementScreen(lines)) {
        // Joined without line ends, since each of those would itself move the cursor and spoil a
        // drawing made of cursor moves. Such a screen is not split into pages.
        std::string joined;
        for (const std::string& line : lines) joined += line;
        if (session.display.localDisplay) session.display.local->Write(joined + kLineEnd);
        if (!session.line.localMode) PortSendText(session.line.port, joined + std::string(1, '\0'));
        // This counts the file's lines, not where the drawing ended; the next PrintAt clamps it to
        // 23.
        session.display.cursorRow = static_cast<int16_t>(lines.size());
    } else {
        int counter = 1;
        for (const std::string& line : lines) {
            if (mode == 2) {
                PrintAt(session, line,
                        {.row = session.display.cursorRow, .col = session.display.cursorCol});
            } else {
                if (session.display.localDisplay) {
                    session.display.local->SetAttribute(0x0F);
                    session.display.local->Write(line + kLineEnd);
                }
                if (!session.line.localMode)
                    PortSendText(session.line.port, line + std::string(1, '\0') + kLineEnd);
            }
            // Neither branch advances the row: raw writes bypass the session's cursor and mode 2
            // prints without a newline. In mode 2 this is what puts the next line one row lower.
            ++session.display.cursorRow;
            session.display.cursorCol = 1;
            // The counter starts at 1, so the stop comes after 21 lines, also when the 21st is the
            // last.
            if (++counter > 21) {
                waits.pressEnterOrExit(session);
                // The prompt leaves its answer in session.inputText. E ends only this loop, so the
                // pause at the end still follows.
                if (UpperCase(session.inputText) == "E") break;
                counter = 1;
                ClearScreen(session, 0);
            }
        }
    }
    if (pauseAtEnd == 1) waits.pressEnter(session);
}

void SendFileBlocks(DoorSession& session, const std::string& fileName, int waitMode, int noStop,
                    const PageWaits& waits) {
    std::string name = Trim(fileName);
    if (!FileExists(name)) {
        ShowFileNotFound(session);
        return;
    }
    std::string contents = ReadWholeFile(name);
    // Everything after the DOS end-of-file mark is metadata, not screen.
    contents = contents.substr(0, contents.find('\x1a'));

    LocalScreen& screen = *session.display.local;
    // Opened to all 25 rows for the file. Both ways out of the loop below pass the line that
    // restores 23.
    screen.SetViewport(1, 25);
    constexpr size_t kBlock = 256;
    // Keys are looked at once per block, so a stop takes effect at a block boundary. 1000 bytes go
    // out as three full blocks and one of 232.
    for (size_t position = 0; position < contents.size(); position += kBlock) {
        // noStop is tested before the read, so an unstoppable display leaves the caller's bytes
        // unread.
        if (!session.line.localMode && noStop == 0 && IsStopKey(PortReadByte(session.line.port)))
            break;
        // Here the key is read first, so local keys are used up even when noStop keeps them from
        // stopping anything.
        if (!System().Keys().ReadKey().empty() && noStop == 0) break;
        std::string_view block = std::string_view(contents).substr(position, kBlock);
        if (session.display.localDisplay) screen.Write(block);
        if (!session.line.localMode) PortSendText(session.line.port, block);
    }
    screen.SetViewport(1, 23);

    if (waitMode == 1) {
        waits.pressEnter(session);
    } else if (waitMode == 2) {
        // Ends on a hangup, on a stop key from the caller or on any local key. Other bytes from
        // the caller are read and dropped, one per pass.
        while (!System().HangupRequested()) {
            ServeCarrierEvent(session.line.port);
            if (!session.line.localMode && PortInputReady(session.line.port) &&
                IsStopKey(PortReadByte(session.line.port)))
                break;
            if (!System().Keys().ReadKey().empty()) break;
            // The deadline is at most a second ahead, so hangup and carrier are looked at again
            // even when no key comes.
            System().Wait(System().MonotonicMs() + 1000, true);
        }
    }
}

namespace {

// Numbers follow BASIC's run-time errors; those without a case, such as 8, give the default text.
// The results are literals and never need freeing.
const char* ErrorText(int number) {
    switch (number) {
        case 1:
            return "NEXT without FOR";
        case 2:
            return "Syntax Error";
        case 3:
            return "RETURN without GOSUB";
        case 4:
            return "Out of DATA";
        case 5:
            return "Illegal Function Call";
        case 6:
            return "Overflow";
        case 7:
            return "Out of Memory";
        case 9:
            return "Subscript out of range";
        case 10:
            return "Duplicate Definition";
        case 11:
            return "Division by Zero";
        case 13:
            return "Type Mismatch";
        case 14:
            return "Out of String Space";
        case 24:
            return "Device Timeout";
        case 26:
            return "FOR without NEXT";
        case 29:
            return "WHILE without WEND";
        case 30:
            return "WEND without WHILE";
        case 50:
            return "FIELD overflow";
        case 52:
            return "Bad File Number";
        case 53:
            return "File not found";
        case 54:
            return "Bad File Mode";
        case 55:
            return "File already OPEN";
        case 57:
            return "Device I/O Error";
        case 58:
            return "File Already Exists";
        case 61:
            return "Disk Full";
        case 62:
            return "Input Past End";
        case 63:
            return "Bad record number";
        case 64:
            return "Bad file name";
        case 68:
            return "Device unavailable";
        case 70:
            return "Permission denied";
        case 75:
            return "Path/File access error";
        case 76:
            return "Path not found";
        default:
            return "Undefined error";
    }
}

// One blank or minus sign, the digits, one trailing blank.
std::string NumberField(int value) {
    return NumberText(value) + " ";
}

}  // namespace

void ReportError(DoorSession& session, int errorNumber, int lineNumber,
                 const std::string& fileName) {
    // First, so the report is out even when the BBS does not wait for the end.
    System().Notice(std::string(ErrorText(errorNumber)) + " (error " + std::to_string(errorNumber) +
                    " in line " + std::to_string(lineNumber) + ")" +
                    (fileName.empty() ? "" : ": " + fileName));
    if (lineNumber >= 10 && lineNumber <= 70 && lineNumber % 10 == 0) {
        session.line.localMode = true;
        session.display.localDisplay = true;
    }
    LocalScreen& screen = *session.display.local;
    // The error may have struck while SendFileBlocks had 25 rows open, and the banner clears
    // whatever the viewport covers.
    screen.SetViewport(1, 23);
    ShowErrorBanner(*session.display.local);
    screen.SetAttribute(0x8C);
    screen.Write(ErrorText(errorNumber));
    screen.SetAttribute(0x0F);
    screen.Write(std::string("  Aborting.......") + kLineEnd);
    if (!fileName.empty()) {
        // One row below the message, which starts where the banner left the cursor, at row 20,
        // column 20.
        screen.SetCursor(21, 20);
        screen.Write(fileName + kLineEnd);
    }
    // Shown for up to two seconds, less if a key or a hangup comes. The key is only noticed, not
    // read.
    int64_t until = System().MonotonicMs() + 2000;
    while (System().MonotonicMs() < until && !System().Keys().KeyWaiting() &&
           !System().HangupRequested())
        System().Wait(until, true);

    LocalTime now = System().Now();
    std::string line = "Gantry: ERROR # " + NumberField(errorNumber) + " in Line" +
                       NumberField(lineNumber) + " ON " + TwoDigits(now.month) + "-" +
                       TwoDigits(now.day) + "-" + std::to_string(now.year) + " AT " +
                       TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" +
                       TwoDigits(now.second) + kLineEnd;
    try {
        AppendToFile("GANTRY.ERR", line);
    } catch (const RunTimeError& error) {
        // The log is a courtesy: a full disk must not hide the report itself.
        System().Notice(std::string("GANTRY.ERR could not be written: ") + ErrorText(error.number));
    }
    // Outside the try block, so the exit code is the same whether or not the log could be written.
    throw ProgramEnd{kExitRunTimeError};
}

// Widened before multiplying, so large counts do not overflow an int. The result falls slightly
// short of real seconds: 1 gives 989 ms and 10 gives 9890.
int64_t PcClockMs(int seconds) {
    // 18 ticks of the 18.2 Hz PC clock for each second.
    return static_cast<int64_t>(seconds) * 18 * 10000 / 182;
}

void WaitSeconds(DoorSession& session, int seconds) {
    if (seconds <= 0) return;
    // The deadline is set once, so time spent serving carrier events counts towards the wait
    // instead of lengthening it.
    int64_t until = System().MonotonicMs() + PcClockMs(seconds);
    while (System().MonotonicMs() < until) {
        System().Wait(until, false);
        ServeCarrierEvent(session.line.port);
        // Nobody is left to wait for once the line or the sysop's terminal has gone.
        if (System().HangupRequested() || (!session.line.localMode && PortCarrierLost())) return;
    }
}

}  // namespace ruf
