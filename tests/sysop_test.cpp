/*
 * Drives the sysop's function keys, chat and shell through the session and compares what the
 * caller receives with what the local screen shows. Keys and line bytes are queued with moments on
 * the test clock, and a call such as LineInput then plays them out, its waits moving the clock
 * forward. Most scripts therefore end with an Enter, since the input returns only on that or when
 * the call ends. Several tests copy a screen beforehand and require the same text area afterwards.
 * The last group covers calls that end while the chat is still open.
 */
#include "door/sysop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "door/input.h"
#include "screen/display.h"
#include "screen/screen_save.h"
#include "screen/status_line.h"
#include "session/session.h"
#include "support/door_fixture.h"

namespace ruf::test {
namespace {

// The local keyboard's extended keys: character 0 and the PC scan code.
std::string Ext(int scan) {
    // The braces build a string of two characters. A plain C string would stop at the leading zero
    // and come out empty.
    return std::string{'\0', static_cast<char>(scan)};
}
// KeyCode turns such a pair into scan code times 256, so Up (72) becomes 18432 and F9 (67) becomes
// 17152. Tests that call SysopKey directly pass those numbers.
const std::string kUp = Ext(72), kDown = Ext(80), kRight = Ext(77), kLeft = Ext(75);
const std::string kHome = Ext(71), kF3 = Ext(61), kF4 = Ext(62), kF5 = Ext(63), kF7 = Ext(65);
const std::string kF8 = Ext(66), kF9 = Ext(67), kF10 = Ext(68), kAltX = Ext(45), kAltN = Ext(49);
const std::string kEscKey = "\x1b";
const std::string kBlankRow(80, ' ');

// The width of three pads on the left, as the status line does: 75 gives " 75", so a comparison
// also checks the column the number stands in.
std::string ThreeColumns(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%3d", value);
    return text;
}

// The first cell of rows 1-23 where two screens differ, or "" when they agree.
std::string FirstTextAreaDifference(const LocalScreen& expected, const LocalScreen& actual) {
    // Rows 24 and 25 are left out because they hold the sysop's status lines, which the caller's
    // screen does not have.
    for (int row = 1; row <= 23; ++row)
        for (int col = 1; col <= 80; ++col)
            if (!(expected.At(row, col) == actual.At(row, col)))
                return "row " + std::to_string(row) + " col " + std::to_string(col) + ": '" +
                       static_cast<char>(actual.At(row, col).ch) + "' attr " +
                       std::to_string(actual.At(row, col).attr) + ", expected '" +
                       static_cast<char>(expected.At(row, col).ch) + "' attr " +
                       std::to_string(expected.At(row, col).attr);
    return "";
}

// Adds scripts and a sample screen to the door fixture. The tests reckon with the fixture's 60
// minutes allowed, so the minutes left are 60, less the minutes spent, less timeAdjust.
class SysopTest : public DoorFixture {
  protected:
    // The sysop presses the key while the door waits for a line; a later Enter ends it.
    void PressDuringInput(const std::string& key) {
        // The key is due at once and Enter 100 ms later, so the key has been handled before the
        // input returns. Without the Enter, LineInput would have nothing to end it.
        platform().keys.Press(key);
        platform().keys.Press("\r", platform().NowMs() + 100);
        LineInput(session, {.echo = 0});
    }
    int64_t At(int64_t msFromNow) { return platform().NowMs() + msFromNow; }

    // A screen as the game might leave it: colours, a blinking word, a box line.
    void DrawSomeScreen() {
        PrintAt(session, "Games Left  2", {.fg = 14, .bg = 1, .row = 2, .col = 60});
        PrintAt(session, "\xc9\xcd\xcd\xcd\xbb", {.fg = 11, .row = 4, .col = 3});
        PrintAt(session, "WILD", {.fg = 12, .bg = 7, .blink = true, .row = 5, .col = 4});
        PrintAt(session, "Enter Command", {.fg = 10, .row = 21, .col = 20});
        // With 79 characters the last column of the last text row stays unwritten, so the line
        // neither wraps nor scrolls the text area.
        PrintAt(session, std::string(79, '\xb0'), {.fg = 8, .row = 23, .col = 1});
        // The prompt covers columns 20 to 32, so column 34 leaves one blank after it, where a
        // typed answer would begin.
        session.display.cursorRow = 21;
        session.display.cursorCol = 34;
    }
};

// The defaults are the common starting point, so a table row names only what differs from them. A
// positive timeAdjust takes minutes away and a negative one gives them: -5 leaves 65 of 60
// minutes.
struct SysopState {
    int16_t timeAdjust = 0;
    int32_t level = 10;
    bool printer = false;
    bool page = false;
    bool alarm = false;
    const char* pcb = " ";
};

// One key press with the settings before and after it. The drop file kind matters to Alt-X and
// Alt-N, which change the exit flag only for the PCBoard kinds.
struct KeyCase {
    const char* name;
    std::string key;
    int code;
    DropFileKind dropFileKind;
    SysopState before;
    SysopState after;
    // 1: the key help is up (still, or again with the new settings); 0: the status form was drawn.
    int16_t helpAfter;
};

// Runs each key from a known state with the key help up, then checks the settings, the status rows
// and the bytes sent to the caller. An empty pair of braces in the table means the defaults of
// SysopState, so a row with two of them expects the key to change no setting.
TEST_F(SysopTest, EveryKeyOfTheTable) {
    const KeyCase cases[] = {
        {"Up gives 5 minutes", kUp, 18432, DropFileKind::kDoorSys, {}, {.timeAdjust = -5}, 0},
        {"Up from minutes taken",
         kUp,
         18432,
         DropFileKind::kDoorSys,
         {.timeAdjust = 12},
         {.timeAdjust = 7},
         0},
        {"Down takes 5 minutes", kDown, 20480, DropFileKind::kDoorSys, {}, {.timeAdjust = 5}, 0},
        {"Right raises the level", kRight, 19712, DropFileKind::kDoorSys, {}, {.level = 11}, 0},
        {"Left below 0", kLeft, 19200, DropFileKind::kDoorSys, {.level = 0}, {.level = -1}, 0},
        {"Home takes the help away", kHome, 18176, DropFileKind::kDoorSys, {}, {}, 0},
        {"F3 on", kF3, 15616, DropFileKind::kDoorSys, {}, {.printer = true}, 1},
        {"F3 off", kF3, 15616, DropFileKind::kDoorSys, {.printer = true}, {}, 1},
        {"F4 on", kF4, 15872, DropFileKind::kDoorSys, {}, {.page = true}, 1},
        {"F4 off", kF4, 15872, DropFileKind::kDoorSys, {.page = true}, {}, 1},
        {"F7 on", kF7, 16640, DropFileKind::kDoorSys, {}, {.alarm = true}, 1},
        {"F7 off", kF7, 16640, DropFileKind::kDoorSys, {.alarm = true}, {}, 1},
        {"Alt-X with PCBOARD.SYS", kAltX, 11520, DropFileKind::kPcboardSys, {}, {.pcb = "X"}, 0},
        {"Alt-X again clears it",
         kAltX,
         11520,
         DropFileKind::kUsersSys,
         {.pcb = "X"},
         {.pcb = " "},
         0},
        {"Alt-X over N", kAltX, 11520, DropFileKind::kPcboardSys, {.pcb = "N"}, {.pcb = "X"}, 0},
        {"Alt-N with USERS.SYS", kAltN, 12544, DropFileKind::kUsersSys, {}, {.pcb = "N"}, 0},
        {"Alt-N again clears it",
         kAltN,
         12544,
         DropFileKind::kPcboardSys,
         {.pcb = "N"},
         {.pcb = " "},
         0},
        {"Alt-X with DOOR.SYS", kAltX, 11520, DropFileKind::kDoorSys, {}, {}, 0},
        {"Alt-N with DORINFO1.DEF", kAltN, 12544, DropFileKind::kDorinfoDef, {}, {}, 0},
        {"Alt-X with TRIBBS.SYS", kAltX, 11520, DropFileKind::kTribbsSys, {}, {}, 0},
        {"ESC outside chat", kEscKey, 27, DropFileKind::kDoorSys, {}, {}, 1},
        {"F1", Ext(59), 15104, DropFileKind::kPcboardSys, {}, {}, 1},
        {"F6", Ext(64), 16384, DropFileKind::kDoorSys, {}, {}, 1},
        {"Page Up", Ext(73), 18688, DropFileKind::kDoorSys, {}, {}, 1},
    };
    // A reference, not a copy, so the checks in the loop read the screen as it stands after each
    // key.
    LocalScreen& screen = platform().screen;
    // Clear of the half-minute status refresh, which would take the key help away.
    platform().Advance(1000);
    // What the caller receives for an input ended by Enter; no sysop key adds to it.
    session.display.cursorRow = 5;
    session.display.cursorCol = 1;
    sent().clear();
    // F1 has no effect of its own, as its row in the table confirms, so these bytes are those of
    // the input alone. Each case starts from the same cursor position with an empty buffer;
    // otherwise the cursor movements sent could differ from this sample.
    PressDuringInput(Ext(59));
    const std::string callerBytes = sent();

    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        session.dropFileKind = c.dropFileKind;
        session.time.timeAdjust = c.before.timeAdjust;
        session.caller.securityLevel = c.before.level;
        session.console.printerOn = c.before.printer;
        session.console.pageBell = c.before.page;
        session.console.callerAlarm = c.before.alarm;
        session.console.pcbExitFlag = c.before.pcb;
        // Switching the flag off and then toggling brings the key help up whatever the previous
        // case left behind. That is why Home ends with the status form, and why keys without
        // effect leave the help standing.
        session.console.helpLineShown = false;
        StatusLineToggle(session);
        session.display.cursorRow = 5;
        session.display.cursorCol = 1;
        sent().clear();

        // This call only translates the key. The effect comes once, from the input below: Up ends
        // at -5, not at -10.
        KeyCode(session, c.key);
        EXPECT_EQ(session.lastKeyCode, c.code);
        PressDuringInput(c.key);

        EXPECT_EQ(session.time.timeAdjust, c.after.timeAdjust);
        EXPECT_EQ(session.caller.securityLevel, c.after.level);
        EXPECT_EQ(session.console.printerOn, c.after.printer);
        EXPECT_EQ(session.console.pageBell, c.after.page);
        EXPECT_EQ(session.console.callerAlarm, c.after.alarm);
        EXPECT_EQ(session.console.pcbExitFlag, c.after.pcb);
        EXPECT_EQ(session.console.helpLineShown, c.helpAfter == 1);
        if (c.helpAfter == 1) {
            // The help text has F3=Print[ from column 3, which puts its Y or N in column 12, and
            // F4=Page[ from column 16, which puts its letter in column 24. Moving the text means
            // changing these columns too.
            EXPECT_EQ(screen.At(25, 12).ch, c.after.printer ? 'Y' : 'N');
            EXPECT_EQ(screen.At(25, 24).ch, c.after.page ? 'Y' : 'N');
            EXPECT_EQ(screen.At(25, 47).ch, c.after.alarm ? 'Y' : 'N');
        } else {
            // At counts columns from 1 but the string from 0, so offset 59 is column 60 and the
            // minutes at offset 70 start in column 71.
            EXPECT_EQ(screen.RowText(25).substr(59, 9), "HOME=Help");
            EXPECT_EQ(screen.RowText(25).substr(70, 3), ThreeColumns(60 - c.after.timeAdjust));
            // The equals sign and the blank enclose the number, so that a level of 1 could not
            // pass for 10 or 11.
            EXPECT_NE(screen.RowText(25).find("=" + std::to_string(c.after.level) + " "),
                      std::string::npos);
            if (IsPcboardKind(c.dropFileKind)) {
                EXPECT_EQ(screen.At(24, 74).ch, c.after.pcb[0]);
            }
        }
        // Equal to the sample taken with F1: the caller's terminal gets no sign of a sysop key.
        EXPECT_EQ(sent(), callerBytes);
    }
}

// The three presses are due at the same moment and each must count: 3 times 5 minutes makes
// timeAdjust -15, and 60 + 15 leaves 75.
TEST_F(SysopTest, UpThreeTimesShowsFifteenMoreMinutes) {
    for (int i = 0; i < 3; ++i) platform().keys.Press(kUp);
    platform().keys.Press("\r", At(100));
    LineInput(session, {});
    EXPECT_EQ(session.time.timeAdjust, -15);
    EXPECT_EQ(session.time.minutesLeft, 75);
    EXPECT_EQ(platform().screen.RowText(25).substr(70, 3), " 75");
}

TEST_F(SysopTest, KeysArrivingWithTheCallersAreNeitherLost) {
    // The caller's letter and Enter and the sysop's Up and a letter arrive together.
    platform().line.Type("ab\r");
    platform().keys.Press(kUp);
    platform().keys.Press("z");
    LineInput(session, {});
    // The sysop's letter stands first because waiting local keys are read before the caller's
    // bytes. Up acts on the time and adds nothing to the text, and the caller's Enter ends the
    // line only after both sides have been read.
    EXPECT_EQ(session.inputText, "zab");
    EXPECT_EQ(session.time.timeAdjust, -5);
}

// No Enter is scripted, so the input cannot finish as a normal line; F8 has to end the call from
// inside it.
TEST_F(SysopTest, F8SendsTheCallerBackWithThanks) {
    platform().keys.Press(kF8);
    EXPECT_TRUE(Ends([this] { LineInput(session, {}); }));
    EXPECT_NE(harness.CallerText().find("Thank you for using RUF"), std::string::npos);
}

TEST_F(SysopTest, F9TwiceBlanksTheLocalScreenWhileTheCallerSeesNoChange) {
    DrawSomeScreen();
    DrawStatusLine(session);
    LocalScreen& screen = platform().screen;
    const std::string callerBytes = sent();

    // 17152 is F9, passed straight to the handler without going through an input.
    SysopKey(session, 17152);
    EXPECT_FALSE(session.display.localDisplay);
    EXPECT_EQ(sent(), callerBytes);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(screen.RowText(row), kBlankRow) << row;
        // The attribute is checked as well as the text, since a coloured background would still
        // show on a row of blanks. 0x07 is light grey on black.
        EXPECT_EQ(screen.At(row, 80).attr, 0x07) << row;
    }
    EXPECT_FALSE(screen.CursorVisible());

    // While it is off, output and the sysop's keys reach only the caller and the session.
    PrintAt(session, "For the caller", {.row = 6, .col = 1});
    // 18432 is Up. The five minutes count at once although no status line may be drawn; the 65
    // expected further down shows that the change was kept.
    SysopKey(session, 18432);
    EXPECT_EQ(session.time.timeAdjust, -5);
    EXPECT_EQ(screen.RowText(6), kBlankRow);
    EXPECT_EQ(screen.RowText(25), kBlankRow);
    EXPECT_EQ(harness.CallerScreen().RowText(6).substr(0, 14), "For the caller");
    const std::string callerBytesWhileOff = sent();

    SysopKey(session, 17152);
    EXPECT_TRUE(session.display.localDisplay);
    EXPECT_EQ(sent(), callerBytesWhileOff);
    EXPECT_TRUE(screen.CursorVisible());
    // Scrolling must again be confined to rows 1 to 23, or the game's output would push the status
    // rows away.
    EXPECT_EQ(screen.ViewTop(), 1);
    EXPECT_EQ(screen.ViewBottom(), 23);
    // What was printed while the display was off is not brought back, so "For the caller" is
    // missing here although the caller still has it.
    for (int row = 1; row <= 23; ++row) EXPECT_EQ(screen.RowText(row), kBlankRow) << row;
    EXPECT_EQ(screen.RowText(24).substr(0, 8), "0 (38400");
    EXPECT_EQ(screen.At(24, 3).attr, 0x70);
    EXPECT_EQ(screen.RowText(25).substr(70, 3), " 65");

    // The game area comes back as the game prints.
    PrintAt(session, "Again", {.row = 7, .col = 1});
    EXPECT_EQ(screen.RowText(7).substr(0, 5), "Again");
}

// The low four bits are the foreground, the next three the background, and the top bit, blink,
// adds 16 to the foreground. So 0x8C gives 12 + 16 = 28 on 0.
TEST_F(SysopTest, SplitAttribute) {
    struct Case {
        int attribute, fg, bg;
    } cases[] = {
        {0x00, 0, 0},  {0x07, 7, 0},  {0x1E, 14, 1}, {0x70, 0, 7},
        {0x4E, 14, 4}, {0x8C, 28, 0}, {0xF0, 16, 7}, {0xFF, 31, 7},
    };
    for (const Case& c : cases) {
        // Neither value can come out as -1, so a result that was not written fails the check.
        int fg = -1;
        int bg = -1;
        SplitAttribute(fg, bg, c.attribute);
        EXPECT_EQ(fg, c.fg) << c.attribute;
        EXPECT_EQ(bg, c.bg) << c.attribute;
    }
}

// Builds a full screen of saved cells together with the picture they should give, repaints it, and
// plays the bytes sent into a fresh screen that acts as the caller's terminal.
TEST_F(SysopTest, RepaintRebuildsTheSavedScreenOnTheCallersTerminal) {
    SavedScreen cells{};
    LocalScreen expected;
    // 2000 cells are 25 rows of 80, so the saved screen also holds text for rows 24 and 25. The
    // repaint must pass over those two.
    for (int i = 0; i < 2000; ++i) {
        int row = i / 80 + 1;
        int col = i % 80 + 1;
        // Every character 32-255 and every attribute (blink, 16 foregrounds, 8 backgrounds),
        // in runs of three cells; row 5 is one run, row 6 changes colour in its last cell.
        int ch = 32 + (i * 7) % 224;
        int attr = (i / 3) % 256;
        if (row == 5) attr = 0x1F;
        if (row == 6) attr = col == 80 ? 0x4E : 0x1F;
        // Row 23 also holds the control-range glyphs; those a terminal would act on go as blanks.
        int shown = ch;
        // Columns 1 to 32 carry the codes 0 to 31. Column 2 holds code 1, which is shown as a
        // glyph; column 8 holds code 7, the bell, and is expected as a blank.
        if (row == 23 && col <= 32) {
            ch = col - 1;
            bool acted = ch == 0 || ch == 7 || ch == 8 || ch == 9 || ch == 10 || ch == 11 ||
                         ch == 12 || ch == 13 || ch == 26 || ch == 27;
            shown = acted ? ' ' : ch;
        }
        // The character is the low byte and the attribute the high one: 'A' (0x41) in 0x1F is
        // stored as 0x1F41.
        cells[i] = static_cast<uint16_t>(ch | attr << 8);
        expected.SetCell(row, col, {static_cast<uint8_t>(shown), static_cast<uint8_t>(attr)});
    }
    // Drawn before the buffer is cleared, so the sysop's rows have content that the repaint could
    // damage, while the buffer holds the repaint alone.
    DrawStatusLine(session);
    sent().clear();
    RepaintScreen(session, cells);

    LocalScreen caller;
    caller.Write(sent());
    EXPECT_EQ(FirstTextAreaDifference(expected, caller), "");
    EXPECT_EQ(FirstTextAreaDifference(expected, platform().screen), "");
    // Rows 24 and 25 stay the sysop's.
    EXPECT_EQ(caller.RowText(24), kBlankRow);
    EXPECT_EQ(platform().screen.RowText(25).substr(59, 9), "HOME=Help");
    EXPECT_EQ(platform().screen.ViewBottom(), 23);
    // A colour change goes out alone, then the cells after it in that colour as one run.
    EXPECT_NE(sent().find(expected.RowText(5).substr(1) + "\x1b[0m"), std::string::npos);
}

// The chat runs from 23:50 to 00:10, so the minute of the day falls from 1430 to 10, and the 20
// minutes come out right only if the day change is allowed for.
TEST_F(SysopTest, ChatAcrossMidnightGivesTheMinutesBack) {
    platform().SetStart({1995, 1, 15, 23, 50, 0});
    // 23:50 is minute 23 * 60 + 50 = 1430. Both start values must move with the clock, or the
    // session would seem to have begun at another time of day.
    session.time.startMinute = 1430;
    session.caller.logonMinute = 1430;
    UpdateTimeAccounting(session);
    const int64_t minute = 60000;
    const int64_t start = platform().NowMs();
    platform().keys.Press(kF10, start);
    // The caller keeps typing, so the idle limit stays away.
    for (int64_t t = start + 30000; t < start + 20 * minute; t += 30000)
        platform().line.Type("x", t);
    // ESC ends the chat, the sysop's Enter answers the prompt that follows it, and the caller's
    // Enter ends the input that F10 had interrupted. Their order matters, as each one answers the
    // step before.
    platform().keys.Press(kEscKey, start + 20 * minute);
    platform().keys.Press("\r", start + 20 * minute + 1000);
    platform().line.Type("\r", start + 20 * minute + 2000);
    LineInput(session, {});

    EXPECT_NE(sent().find("Sysop CHAT active at 23:50"), std::string::npos);
    EXPECT_NE(sent().find("Sysop CHAT ended at 00:10"), std::string::npos);
    EXPECT_EQ(session.time.timeAdjust, -20);
    EXPECT_FALSE(session.console.chatActive);
    EXPECT_EQ(session.time.minutesInDoor, 20);
    // 60 allowed, less 20 spent, plus the 20 given back for the chat.
    EXPECT_EQ(session.time.minutesLeft, 60);
}

// Follows one chat with text from both sides, taking the caller's screen as it looked during the
// chat and comparing both screens with their earlier state once it is over.
TEST_F(SysopTest, ChatLinesFromBothSidesWrapAndTheScreenComesBack) {
    DrawSomeScreen();
    // Both are copies, because the live screens go on changing while the chat runs.
    const LocalScreen callerBefore = harness.CallerScreen();
    const LocalScreen localBefore = platform().screen;

    // The caller had typed "ab" when the sysop pressed F10.
    const int64_t start = platform().NowMs();
    platform().line.Type("ab", start);
    platform().keys.Press(kF10, start + 100);
    std::string words;
    // 18 words of five characters make 90, more than the 80 columns of a row. Fifteen words fill
    // 75 of them; the sixteenth reaches the edge and moves down.
    for (int i = 0; i < 18; ++i) words += "chat ";
    platform().line.Type(words + "\r", start + 1000);
    platform().keys.Press("S", start + 2000);
    platform().line.Type("\x1b", start + 2100);  // the caller's ESC is only a control character
    platform().keys.Press("Y", start + 2200);
    platform().keys.Press(kF10, start + 2250);  // no chat inside the chat
    platform().keys.Press("\r", start + 2300);
    platform().keys.Press(kEscKey, start + 3000);
    platform().keys.Press("\r", start + 4000);
    platform().line.Type("\r", start + 5000);

    LocalScreen duringChat;
    int64_t lastChatWaitMs = 0;
    platform().onIdle = [&] {
        // The hook also runs before and after the chat. The test keeps the last picture with the
        // chat open, not the restored screen.
        if (!session.console.chatActive) return;
        duringChat = harness.CallerScreen();
        lastChatWaitMs = platform().NowMs();
    };
    LineInput(session, {.echo = 0});

    // The chat was still waiting after the caller's ESC at 2100 and the second F10 at 2250, so
    // neither of them ended it.
    EXPECT_GE(lastChatWaitMs, start + 2300);
    EXPECT_EQ(duringChat.RowText(1).substr(0, 26), "Sysop CHAT active at 12:00");
    // The word that reached the right edge moved whole to the next row.
    EXPECT_EQ(duringChat.RowText(3), words.substr(0, 75) + std::string(5, ' '));
    EXPECT_EQ(duringChat.RowText(4).substr(0, 16), words.substr(75) + " ");
    EXPECT_EQ(duringChat.At(3, 1).attr, 0x0A);
    // The sysop's S and Y stand side by side: the caller's ESC between them left no mark.
    EXPECT_EQ(duringChat.RowText(5).substr(0, 3), "SY ");
    EXPECT_EQ(duringChat.At(5, 1).attr, 0x0A);

    // What was typed before F10 is still in the input, and nothing from the chat has been added to
    // it.
    EXPECT_EQ(session.inputText, "ab");
    EXPECT_EQ(FirstTextAreaDifference(callerBefore, harness.CallerScreen()), "");
    EXPECT_EQ(FirstTextAreaDifference(localBefore, platform().screen), "");
}

// Here the chat interrupts PressEnter instead of a line input. The caller's Enter after "one" must
// move the chat on to row 4, and the prompt's cursor row must be back afterwards.
TEST_F(SysopTest, ChatFromAPressEnterPromptAdvancesOnTheFirstLine) {
    const int64_t start = platform().NowMs();
    platform().keys.Press(kF10, start + 100);
    platform().line.Type("one\r", start + 1000);
    platform().line.Type("two", start + 2000);
    platform().keys.Press(kEscKey, start + 3000);
    platform().keys.Press("\r", start + 4000);
    platform().line.Type("\r", start + 5000);
    LocalScreen duringChat;
    platform().onIdle = [&] {
        if (session.console.chatActive) duringChat = harness.CallerScreen();
    };
    session.display.cursorRow = 8;
    session.display.cursorCol = 1;
    PressEnter(session);

    EXPECT_EQ(duringChat.RowText(3).substr(0, 4), "one ");
    EXPECT_EQ(duringChat.RowText(4).substr(0, 4), "two ");
    EXPECT_EQ(session.display.cursorRow, 8);
}

// With the local screen off, the local picture cannot serve as the copy to restore from, so chat
// and shell must bring the caller's screen back by other means.
TEST_F(SysopTest, ChatAndShellWithTheLocalScreenOffGiveTheCallerTheScreenBack) {
    DrawSomeScreen();
    SysopKey(session, 17152);
    // Reaches the caller alone, so the two screens now differ, and a restore from the blank local
    // one would show up.
    PrintAt(session, "Printed while the sysop looked away", {.fg = 13, .row = 12, .col = 5});
    session.display.cursorRow = 21;
    session.display.cursorCol = 34;
    const LocalScreen callerBefore = harness.CallerScreen();
    bool sysopSawChat = false;
    platform().onIdle = [&] {
        if (session.console.chatActive)
            sysopSawChat = platform().screen.RowText(1).starts_with("Sysop CHAT active");
    };
    // The moment is worked out when the shell runs, so this Enter comes a second after the sysop
    // is back and answers the prompt there.
    platform().onShell = [&] { platform().keys.Press("\r", At(1000)); };

    for (const std::string& key : {kF10, kF5}) {
        SCOPED_TRACE(key == kF10 ? "chat" : "shell");
        platform().keys.Press(key);
        if (key == kF10) {
            platform().keys.Press(kEscKey, At(1000));
            platform().keys.Press("\r", At(2000));
        }
        platform().line.Type("\r", At(5000));
        LineInput(session, {.echo = 0});
        // The chat shows itself to the sysop while it lasts, but the display setting must be off
        // again afterwards and the rows blank.
        EXPECT_FALSE(session.display.localDisplay);
        for (int row = 1; row <= 25; ++row) EXPECT_EQ(platform().screen.RowText(row), kBlankRow);
        EXPECT_EQ(FirstTextAreaDifference(callerBefore, harness.CallerScreen()), "");
    }
    EXPECT_TRUE(sysopSawChat);
}

// Ten minutes pass inside the shell while the caller types on. The minutes are charged to the
// caller, unlike those of a chat, and the keys wait for the interrupted input.
TEST_F(SysopTest, ShellTimeCountsAndTheCallersKeysWait) {
    DrawSomeScreen();
    const LocalScreen callerBefore = harness.CallerScreen();
    const LocalScreen localBefore = platform().screen;
    bool clearedForShell = false;
    platform().onShell = [&] {
        LocalScreen& screen = platform().screen;
        // A lower edge of 25 means that the shell gets the whole screen, the status rows included.
        // The loop then clears the flag if a row still holds text.
        clearedForShell = screen.ViewBottom() == 25;
        for (int row = 1; row <= 25; ++row) clearedForShell &= screen.RowText(row) == kBlankRow;
        platform().Advance(10 * 60000);
        // The caller types while the sysop is away; the sysop presses Enter once back.
        platform().line.Type("bc\r");
        platform().keys.Press("\r", At(1000));
    };
    // The caller's line arrives in two parts, "a" before F5 and "bc" with Enter during the shell.
    // Had the prompt accepted that Enter, the input would have lacked its end.
    platform().line.Type("a");
    platform().keys.Press(kF5, At(100));
    LineInput(session, {.echo = 0});

    EXPECT_EQ(platform().shellRuns, 1);
    EXPECT_TRUE(clearedForShell);
    EXPECT_NE(sent().find("Sysop has exited to DOS ..."), std::string::npos);
    EXPECT_NE(sent().find("I'm back. Thanks for waiting!"), std::string::npos);
    // None of the caller's keys went to the press-Enter prompt; the minutes are not given back.
    EXPECT_EQ(session.inputText, "abc");
    EXPECT_EQ(session.time.timeAdjust, 0);
    // 60 allowed less the 10 spent in the shell; timeAdjust stays 0.
    EXPECT_EQ(session.time.minutesLeft, 50);
    EXPECT_EQ(FirstTextAreaDifference(callerBefore, harness.CallerScreen()), "");
    EXPECT_EQ(FirstTextAreaDifference(localBefore, platform().screen), "");
    EXPECT_EQ(platform().screen.ViewBottom(), 23);
}

// A call that ends from inside the chat: by the caller's line, the idle limit or the time.
struct ChatEndCase {
    const char* name;
    int16_t minutesAllowed;
    // Typing keeps the idle limit away, so that the time limit can be reached first.
    bool callerTypes;
    int64_t carrierDropMs;  // -1: the line stays up
    const char* callerText;
    const char* localText;
};

class ChatEndTest : public DoorFixture, public ::testing::WithParamInterface<ChatEndCase> {};

// Opens the chat at once and lets the call end by the case's own cause; no ESC or Enter is
// scripted to close it.
TEST_P(ChatEndTest, EndsTheCallFromInsideChat) {
    const ChatEndCase& c = GetParam();
    session.time.minutesAllowed = c.minutesAllowed;
    UpdateTimeAccounting(session);
    const int64_t start = platform().NowMs();
    platform().keys.Press(kF10, start);
    // A byte every 20 seconds for ten minutes stays well within the idle limit of 5 minutes and
    // outlasts the two minutes of the time case.
    if (c.callerTypes)
        for (int64_t t = start + 20000; t < start + 600000; t += 20000)
            platform().line.Type("z", t);
    if (c.carrierDropMs >= 0) platform().line.DropCarrierAt(start + c.carrierDropMs);

    EXPECT_TRUE(Ends([this] { LineInput(session, {}); }));
    // Still set, so the call ended from within the chat and not after a return to the input.
    EXPECT_TRUE(session.console.chatActive);
    EXPECT_NE(harness.CallerText().find(c.callerText), std::string::npos) << harness.CallerText();
    EXPECT_NE(harness.LocalText().find(c.localText), std::string::npos) << harness.LocalText();
}

// In the idle case 60 minutes are allowed, so the 5 idle minutes run out first; with 2 allowed and
// a typing caller, the time does. The last argument names each test after its case, so the names
// must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Sysop, ChatEndTest,
    ::testing::Values(ChatEndCase{"carrier", 60, true, 5000, "Sysop CHAT active",
                                  "Carrier lost ... Loading"},
                      ChatEndCase{"idle", 60, false, -1, "Keyboard timeout after 5.0 minutes",
                                  "Keyboard timeout"},
                      ChatEndCase{"time", 2, true, -1, "Sorry, but your time has expired!",
                                  "Thank you for using"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ruf::test
