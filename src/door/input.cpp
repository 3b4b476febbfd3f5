#include "door/input.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "door/exit.h"
#include "door/sysop.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/run_time_error.h"
#include "screen/clear_to_end.h"
#include "screen/display.h"
#include "screen/status_line.h"
#include "session/serial_port.h"
#include "session/session.h"

namespace ruf {

namespace {

constexpr char kBackspaceKey = 8;
constexpr uint8_t kDeleteKey = 127;
constexpr char kEscKey = 27;
constexpr size_t kMaxWrappedLines = 20;
constexpr int32_t kStatusRefreshSeconds = 30;
// The idle seconds in which a modem line is closed and opened again (CheckIdle).
constexpr int32_t kPortRefreshWindows[][2] = {{50, 55}, {110, 115}};

// State of one LineInput call; chat nests another inside the sysop-key dispatcher.
struct InputLine {
    std::array<std::string, kMaxWrappedLines> wrapped{};
    size_t wrappedCount = 0;
    int startCol = 1;
    int32_t startTime = 0;
    bool statusRefreshed = false;

    int Length(const DoorSession& session) const {
        size_t length = session.inputText.size();
        for (size_t i = 0; i < wrappedCount; ++i) length += wrapped[i].size();
        return static_cast<int>(length);
    }
    std::string Joined(const DoorSession& session) const {
        std::string text;
        for (size_t i = 0; i < wrappedCount; ++i) text += wrapped[i];
        return text + session.inputText;
    }
};

void PrintEcho(DoorSession& session, const std::string& text, const LineInputOptions& options,
               bool newline) {
    PrintAt(session, text,
            {.fg = options.echoFg,
             .bg = options.echoBg,
             .row = session.display.cursorRow,
             .col = session.display.cursorCol,
             .newline = newline,
             .suppressPairs = true});
}

void Backspace(DoorSession& session, InputLine& line) {
    if (!session.inputText.empty()) {
        int row = session.display.cursorRow;
        int col = session.display.cursorCol;
        if (session.display.localDisplay) {
            LocalBackspace(*session.display.local, row, col);
        } else if (col > 1) {
            --col;  // the caller's cursor moves back even when the local screen is off
        } else if (row > 1) {
            --row;
            col = 80;
        }
        session.display.cursorRow = static_cast<int16_t>(row);
        session.display.cursorCol = static_cast<int16_t>(col);
        if (!session.line.localMode) PortSendText(session.line.port, "\b \b");
        session.inputText.pop_back();
        session.display.local->SetCursor(session.display.cursorRow, session.display.cursorCol);
    }
    if (session.inputText.empty() && line.wrappedCount > 0) {
        const std::string& last = line.wrapped[line.wrappedCount - 1];
        session.inputText = last;
        int length = static_cast<int>(last.size());
        session.display.cursorCol =
            static_cast<int16_t>(line.wrappedCount == 1 ? length + line.startCol : length + 1);
        --session.display.cursorRow;
        PrintAt(session, "",
                {.fg = 15, .row = session.display.cursorRow, .col = session.display.cursorCol});
        --line.wrappedCount;
    }
}

// Moves the last partial word to the next row once the line reaches the right edge.
void WordWrap(DoorSession& session, InputLine& line, const LineInputOptions& options) {
    if (session.display.cursorCol < 80 || line.wrappedCount >= kMaxWrappedLines) return;
    size_t blank = session.inputText.rfind(' ');
    if (blank == std::string::npos) return;
    std::string tail = session.inputText.substr(blank + 1);
    line.wrapped[line.wrappedCount++] = session.inputText.substr(0, blank + 1);
    session.display.cursorCol = static_cast<int16_t>(session.display.cursorCol - tail.size());
    PrintEcho(session, std::string(tail.size(), ' '), options, true);
    PrintEcho(session, tail, options, false);
    session.inputText = tail;
}

void Finish(DoorSession& session, const InputLine& line, const LineInputOptions& options) {
    if (options.newlineAfter) NewLines(session, 1);
    if (line.wrappedCount > 0) session.inputText = line.Joined(session);
}

bool IsPrintable(const std::string& key) {
    return key.size() == 1 && static_cast<uint8_t>(key[0]) > 31 &&
           static_cast<uint8_t>(key[0]) < 127;
}

bool PortRefreshWanted(DoorSession& session) {
    // Only a COM port the door opens itself has a modem to wake; the BBS's connection (/FD)
    // and a socket stay as they are.
    return !session.line.useFossil && session.line.callerSocket < 0 &&
           (!session.line.localMode || session.line.callerBaud != "LOCAL");
}

// The first second of the clock after `now` (seconds since midnight) in which a check of the
// input loop can have something to do: the status line's half-minute, the idle limit, a port
// refresh, the prompt's own time limit, and every second while the sysop's terminal shows the
// local screen. A second is never missed: the next half-minute bounds the answer, and the
// loop asks again at each turn.
int32_t NextCheckSecond(DoorSession& session, int32_t now, const InputLine& line,
                        const LineInputOptions& options) {
    int32_t next = (now / kStatusRefreshSeconds + 1) * kStatusRefreshSeconds;
    auto consider = [&](int32_t second) {
        if (second > now) next = std::min(next, second);
    };
    if (session.display.localDisplay && System().LocalTerminalShown()) consider(now + 1);
    const int32_t last = session.lastActivity < 1 ? now : session.lastActivity;
    consider(last + IdleLimitSeconds(session) + 1);
    if (PortRefreshWanted(session))
        for (const auto& window : kPortRefreshWindows)
            for (int32_t idle = window[0]; idle <= window[1]; ++idle) consider(last + idle);
    if (options.timeLimit != 0) consider(line.startTime + std::abs(options.timeLimit) + 1);
    return next;
}

// Blocks until the next turn is due: a key, a hang-up, or the start of the next second in
// which a check has something to do.
void AwaitTurn(DoorSession& session, const InputLine& line, const LineInputOptions& options) {
    Platform& system = System();
    const LocalTime now = system.Now();
    const int32_t second = now.hour * 3600 + now.minute * 60 + now.second;
    const int64_t ms =
        int64_t{NextCheckSecond(session, second, line, options) - second} * 1000 - now.millisecond;
    system.Wait(system.MonotonicMs() + std::max<int64_t>(ms, 1), true);
}

// The caller's cursor and function keys arrive as ESC "[" ... final byte or ESC "O" x. Their
// letters must not be taken as keys: an arrow would pick slot A-D or the colour B.
class CallerKeySequence {
  public:
    // True when the byte belongs to such a sequence (its ESC included) and is to be dropped.
    bool Swallows(uint8_t byte) {
        switch (state_) {
            case State::kAfterEscape:
                if (byte == '[' || byte == 'O') {
                    state_ = byte == '[' ? State::kControl : State::kSingle;
                    return true;
                }
                state_ = State::kNone;
                break;
            case State::kControl:
                if (byte >= 0x40 && byte <= 0x7E) state_ = State::kNone;
                if (byte >= 0x20 && byte <= 0x7E) return true;
                state_ = State::kNone;  // not a sequence after all
                break;
            case State::kSingle:
                state_ = State::kNone;
                if (byte >= 0x20 && byte <= 0x7E) return true;
                break;
            case State::kNone:
                break;
        }
        if (byte == static_cast<uint8_t>(kEscKey)) {
            state_ = State::kAfterEscape;
            return true;
        }
        return false;
    }

  private:
    enum class State { kNone, kAfterEscape, kControl, kSingle };
    State state_ = State::kNone;
};

}  // namespace

void OpenCallerPort(DoorSession& session) {
    if (session.line.callerSocket >= 0) {
        if (!PortOpenSocket(session.line.port, session.line.callerSocket,
                            session.line.socketTelnet))
            throw RunTimeError{errors::kDeviceUnavailable, 0};
    } else if (session.line.useFossil) {
        PortOpen(session.line.port, session.line.comPort, session.line.fossilStatus, 0, 0, 0, 3, 1);
        if (session.line.fossilStatus != kFossilPresent) {
            ClearScreen(session, 0);
            PrintAt(session, "Fossil driver not initialized!",
                    {.fg = 12, .blink = true, .row = 10, .newline = true, .centre = true});
            System().Notice("the connection on standard input and output cannot be used (/FD)");
            WaitSeconds(session, 5);
            DoorExit(session, "Y", kExitStartFailed);
        }
    } else if (!PortOpen(session.line.port, session.line.comPort, session.line.irqNumber, 0, 0, 0,
                         3, 0)) {
        // A COM device that cannot be opened would leave the caller in silence.
        throw RunTimeError{errors::kDeviceUnavailable, 0};
    }
}

namespace {

void RefreshPort(DoorSession& session) {
    DisableCarrierEvent(session.line.port);
    PortClose(session.line.port);
    WaitSeconds(session, 2);
    OpenCallerPort(session);
    if (PortCarrierLost()) OnCarrierLost(session);
    ArmCarrierEvent(session.line.port, [&session] { OnCarrierLost(session); });
    session.line.localMode = false;
}

}  // namespace

int32_t SecondsSinceMidnight() {
    LocalTime now = System().Now();
    return now.hour * 3600 + now.minute * 60 + now.second;
}

void KeyCode(DoorSession& session, const std::string& key) {
    uint8_t low = key.size() > 0 ? static_cast<uint8_t>(key[0]) : 0;
    uint8_t high = key.size() > 1 ? static_cast<uint8_t>(key[1]) : 0;
    session.lastKeyCode = static_cast<int16_t>(low | (high << 8));
}

void LineInput(DoorSession& session, const LineInputOptions& options) {
    InputLine line;
    CallerKeySequence sequence;
    session.inputText.clear();
    session.lastActivity = SecondsSinceMidnight();
    line.startTime = session.lastActivity;
    line.startCol = session.display.cursorCol;
    PrintAt(session, options.prompt,
            {.fg = options.promptFg,
             .bg = options.promptBg,
             .row = options.row,
             .col = options.col,
             .markup = true});

    for (;;) {
        CheckIdle(session, session.lastActivity);
        RefreshStatusLine(session, line.statusRefreshed);
        if ((!session.line.localMode && PortCarrierLost()) || System().HangupRequested())
            OnCarrierLost(session);
        ServeCarrierEvent(session.line.port);

        // One key a turn, the sysop's first: a key from one side that arrives with the
        // other's stays queued for the next turn instead of being lost behind it.
        std::string local = System().Keys().ReadKey();
        std::string remote;
        if (!session.line.localMode && local.empty()) {
            uint8_t byte = PortReadByte(session.line.port);
            // Many callers' terminals send DEL for their Backspace key.
            if (byte == kDeleteKey) byte = kBackspaceKey;
            if (byte != 0 && sequence.Swallows(byte)) byte = 0;
            // A "*" is kept on /FD too: it is the caller's hotkey command, and the stdio
            // line has no driver of its own that could send one.
            if (byte != 0) {
                remote.assign(1, static_cast<char>(byte));
                KeyCode(session, remote);
            }
        }

        if (remote == kBackspace || local == kBackspace) {
            Backspace(session, line);
        } else if (remote == "\r" || local == "\r") {
            Finish(session, line, options);
            return;
        } else {
            // Bytes above 127 and control characters are dropped silently.
            const std::string& typed = IsPrintable(local) ? local : remote;
            if (IsPrintable(typed)) {
                session.lastActivity = SecondsSinceMidnight();
                bool full = options.maxLength > 0 && line.Length(session) == options.maxLength;
                if (full && options.autoReturn == 0) {
                    PrintAt(session, "", {.fg = 15, .beep = true, .suppressPairs = true});
                } else {
                    if (options.echo == 1) PrintEcho(session, typed, options, false);
                    session.inputText += typed;
                    WordWrap(session, line, options);
                    if (options.maxLength > 0 && line.Length(session) >= options.maxLength &&
                        options.autoReturn == 1) {
                        Finish(session, line, options);
                        return;
                    }
                }
            }
        }

        if (!local.empty()) {
            session.lastActivity = SecondsSinceMidnight();
            KeyCode(session, local);
            SysopKey(session, session.lastKeyCode);
            if (session.lastKeyCode == kEscKey && session.console.chatActive) {
                session.inputText = kEscape;
                return;
            }
        }

        if (options.timeLimit != 0 &&
            SecondsSinceMidnight() - line.startTime > std::abs(options.timeLimit)) {
            session.inputText = "-1";
            return;
        }
        if (remote.empty() && local.empty()) AwaitTurn(session, line, options);
    }
}

namespace {

// The press-Enter prompts' answer, unechoed, with no line advance; on an ANSI terminal the
// prompt row is cleared and the cursor put back where the text had left it.
struct PromptAnswer {
    int maxLength;
    int echoFg;
    int autoReturn;
};

void AwaitPromptAnswer(DoorSession& session, const PromptAnswer& answer, int16_t row, int16_t col) {
    LineInput(session, {.maxLength = answer.maxLength,
                        .echoFg = answer.echoFg,
                        .echoBg = 0,
                        .autoReturn = answer.autoReturn,
                        .promptFg = 11,
                        .echo = 0,
                        .newlineAfter = false});
    if (session.display.ansiDetected) {
        ClearToEol(session, 23, 1, 0);
        session.display.cursorRow = row;
        session.display.cursorCol = col;
    }
}

}  // namespace

void PressEnter(DoorSession& session) {
    if (session.display.cursorRow == 23) NewLines(session, 1);
    int16_t row = session.display.cursorRow;
    int16_t col = session.display.cursorCol;
    if (session.display.ansiDetected) {
        ClearToEol(session, 23, 1, 0);
        PrintAt(session, " Press (%}ENTER}) to Continue ",
                {.fg = 12, .row = 23, .col = 1, .centre = true, .markup = true});
    } else {
        if (session.display.cursorRow < 23) NewLines(session, 1);
        PrintAt(session, std::string(27, ' ') + " Press (ENTER) to Continue ", {.fg = 15});
    }
    AwaitPromptAnswer(session, {.maxLength = 80, .echoFg = 0, .autoReturn = 0}, row, col);
}

void PressEnterOrExit(DoorSession& session) {
    if (session.display.cursorRow == 23) {
        NewLines(session, 1);
    } else {
        ClearToEol(session, 23, 1, 0);
    }
    int16_t row = session.display.cursorRow;
    int16_t col = session.display.cursorCol;
    if (session.display.ansiDetected) {
        PrintAt(session, " Press (%}ENTER}) to Continue or (%}E}) to Exit ",
                {.fg = 12, .row = 23, .col = 1, .centre = true, .markup = true});
    } else {
        if (session.display.cursorRow < 23) NewLines(session, 1);
        PrintAt(session, std::string(20, ' ') + "Press (ENTER) to Continue or (E) to Exit",
                {.fg = 15, .newline = true});
    }
    AwaitPromptAnswer(session, {.maxLength = 1, .echoFg = 10, .autoReturn = 1}, row, col);
}

void FlushInput(DoorSession& session, int which) {
    if (which != 2) PortPurgeInput(session.line.port);
    if (which != 1) FlushLocalKeyboard();
}

void FlushLocalKeyboard() {
    while (!System().Keys().ReadKey().empty()) {
    }
}

int IdleLimitSeconds(DoorSession& session) {
    if (session.keyboardTimeout < 60) session.keyboardTimeout = 300;
    return session.keyboardTimeout;
}

void RefreshStatusLine(DoorSession& session, bool& refreshedThisSlot) {
    if (SecondsSinceMidnight() % 30 == 0) {
        if (!refreshedThisSlot) DrawStatusLine(session);
        refreshedThisSlot = true;
    } else {
        refreshedThisSlot = false;
    }
}

void EndCallIfTimeUsedUp(DoorSession& session) {
    if (session.time.minutesLeft >= 2) return;
    NewLines(session, 1);
    PrintAt(session, "Sorry, but your time has expired!",
            {.fg = 12, .beep = true, .newline = true, .centre = true});
    DoorExit(session, "Y");
}

void CheckIdle(DoorSession& session, int32_t& lastActivity) {
    int32_t now = SecondsSinceMidnight();
    if (lastActivity < 1) lastActivity = now;
    int32_t idle = now - lastActivity;
    if (idle > IdleLimitSeconds(session)) {
        NewLines(session, 2);
        int remainder = session.keyboardTimeout % 60;
        std::string message = "Keyboard timeout after" + NumberText(session.keyboardTimeout / 60) +
                              "." + std::to_string(remainder * 100 / 60) + " minutes . . .";
        PrintAt(session, message, {.fg = 12, .beep = true, .newline = true, .centre = true});
        WaitSeconds(session, 3);
        DoorExit(session, "Y");
    }
    EndCallIfTimeUsedUp(session);
    session.display.local->SetCursor(session.display.cursorRow, session.display.cursorCol);
    bool refreshWindow = false;
    for (const auto& window : kPortRefreshWindows)
        refreshWindow = refreshWindow || (idle >= window[0] && idle <= window[1]);
    if (refreshWindow && PortRefreshWanted(session)) RefreshPort(session);
}

void OnCarrierLost(DoorSession& session) {
    DisableCarrierEvent(session.line.port);
    if (session.display.localDisplay) {
        ClearScreen(session, 0);
        LocalScreen& screen = *session.display.local;
        screen.SetCursor(10, 20);
        screen.SetAttribute(0x0C);
        screen.Write("Carrier lost ...");
        screen.SetAttribute(0x0B);
        screen.Write(" Loading " + session.bbsName + kLineEnd);
    }
    DoorExit(session, "N");
}

void LocalBackspace(LocalScreen& screen, int& row, int& col) {
    if (row <= 1 && col <= 1) return;
    if (col > 1) {
        --col;
    } else {
        --row;
        col = 80;
    }
    screen.SetCursor(row, col);
    screen.PutChar(' ');
    screen.SetCursor(row, col);
}

}  // namespace ruf
