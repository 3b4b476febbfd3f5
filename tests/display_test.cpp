/*
 * Checks what the door sends down the caller's line, byte for byte, along with the cursor it
 * tracks, the local screen and the error log. The fixture supplies a session, a platform whose
 * line can be typed on and whose clock can be set, and a harness for files. Output gathers in
 * sent(), so a test that looks at several calls clears it between them. The file tests write a
 * file and queue the caller's keys before the display starts, because the display call runs to its
 * end before it returns. The error tests expect ReportError to leave by an exception, and look
 * afterwards at the log, the local screen and the host's notices.
 */
#include "screen/display.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "door/input.h"
#include "session/session.h"
#include "support/door_fixture.h"

namespace ruf::test {
namespace {

// A std::string and not a character array, so that E + "..." joins text in the expectations below.
const std::string E = "\x1b";
// The base colour PrintAt uses when the call names no foreground: bright white on black.
const std::string kWhite = E + "[1;37;40m";
const std::string kReset = E + "[0m";

using PrintAtTest = DoorFixture;

// Twelve characters hold four letters, each between two of the same delimiter. The delimiter picks
// the colour: { yellow, ~ blue, ^ red and ` green.
TEST_F(PrintAtTest, PairsBecomeColoursOrPlainText) {
    const std::string text = "{W{~I~^L^`D`";
    // What one pair sends. The base colour comes back after the letter, so text behind the pair is
    // not left in the pair's colour or in the terminal's default.
    auto pair = [&](const std::string& colour, char letter) {
        return kReset + E + colour + std::string(1, letter) + kReset + kWhite;
    };
    // ANSI decides first. With it but without colour the caller still gets the position and the
    // closing reset; without it the colour flag counts for nothing and only the letters go out.
    struct Case {
        bool ansi;
        bool colour;
        std::string expected;
    } cases[] = {
        {true, true,
         E + "[5;10f" + kWhite + pair("[1;33;40m", 'W') + pair("[1;34;40m", 'I') +
             pair("[1;31;40m", 'L') + pair("[1;32;40m", 'D') + kReset},
        {true, false, E + "[5;10fWILD" + kReset},
        {false, true, "WILD"},
    };
    for (const Case& c : cases) {
        session.display.ansiDetected = c.ansi;
        session.display.colorGraphics = c.colour;
        sent().clear();
        PrintAt(session, text, {.row = 5, .col = 10, .markup = true});
        EXPECT_EQ(sent(), c.expected) << "ansi " << c.ansi << " colour " << c.colour;
        // Column 10 plus four visible letters. The count is the same in all three cases, even
        // where no position was sent, so delimiters and escape codes must never advance the
        // tracked column.
        EXPECT_EQ(session.display.cursorCol, 14);
    }
}

// A "*" before the pair gives the dark shade (0;36), and "%" gives the bright shade followed by
// blink. With both, in either order, one blink sequence is sent and the bright one is left out.
TEST_F(PrintAtTest, PrefixesChooseDarkAndBlink) {
    struct Case {
        std::string text;
        std::string pairColour;
    } cases[] = {
        {"*@x@", E + "[0;36;40m"},
        {"%@x@", E + "[1;36;40m" + E + "[5;36;40m"},
        {"%*@x@", E + "[5;36;40m"},
        {"*%@x@", E + "[5;36;40m"},
    };
    for (const Case& c : cases) {
        sent().clear();
        PrintAt(session, c.text, {.row = 1, .col = 1, .markup = true});
        // The pair opens with its own reset, directly after the base colour. At the end the base
        // colour is restored for text that does not come, and then the closing reset follows.
        EXPECT_EQ(sent(),
                  E + "[1;1f" + kWhite + kReset + c.pairColour + "x" + kReset + kWhite + kReset)
            << c.text;
    }
}

// What a caller without colour receives, worked out by hand: first the prefix codes ("*",
// "%", "%*", "*%") that stand before any delimiter are taken out in one scan from the left
// (a position is tested once, before and after a three-character removal), then the first
// two delimiters left of each pair the colour scan found.
TEST_F(PrintAtTest, VisibleTextDropsPrefixCodesThenTwoDelimitersPerPair) {
    // Without ANSI no codes are mixed in, so the bytes sent are the visible text itself.
    session.display.ansiDetected = false;
    // Two rows traced: in "{a~b{c~" the pairs are "{a~b{" and "~b{c~"; the first takes out the
    // leading "{" and "~", the second the next "{" and "~", which leaves "abc". In "**~{" the
    // second "*" goes with the "~", leaving "*{"; a second test of the first "*" would now find a
    // prefix there and leave nothing.
    struct Case {
        const char* text;
        const char* visible;
    } cases[] = {
        {"50% off", "50% off"},              // a prefix before no delimiter is text
        {"a{b", "a{b"},                      // a delimiter with no partner is text
        {"{}", "{}"},                        // two different delimiters pair with nothing
        {"{{", ""},                          // an empty pair shows nothing
        {"Pla<{Y{> Card", "Pla<Y> Card"},    // one pair
        {"Fun 100%~ Club", "Fun 100 Club"},  // "%~" goes although the "~" has no partner
        {"<{*{>Hotkey", "<>Hotkey"},         // "*{" goes, then the one "{" left of the pair
        {"~a*~b~", "ab"},                    // "*~" goes; the pair "~a*~" takes two of "~b~"
        {"{a~b{c~", "abc"},                  // overlapping pairs
        {"%*%~x~", "%x"},                    // "*%~" at the second position
        {"**~{", "*{"},                      // the first "*" is not tested again
        {"*%@x@", "x"},                      // the prefix took one "@", the pair the other
        {"abc*", "abc*"},                    // codes at the end of the text
        {"abc%~", "abc"},
        {"end*%@", "end"},
        {"x*%", "x*%"},
    };
    for (const Case& c : cases) {
        sent().clear();
        PrintAt(session, c.text, {.markup = true});
        EXPECT_EQ(sent(), c.visible) << c.text;
    }
}

// The raw text is 43 characters, with two bars and a "%~" more than the visible text, and would be
// centred at column 18 instead of 20.
TEST_F(PrintAtTest, CentringMeasuresTheVisibleText) {
    // "Please wait while Fun 100 Club reloads." is 39 characters: (80 - 39) / 2 = 20.
    const std::string wait = "Please wait while |Fun 100%~ Club| reloads.";
    PrintAt(session, wait, {.fg = 11, .row = 5, .centre = true, .markup = true});
    EXPECT_EQ(sent().substr(0, 7), E + "[5;20f");
    // The "%~" is sent to this caller, yet the column was worked out from the 39 characters a
    // caller without colour sees. Both kinds of caller share one measure.
    EXPECT_NE(sent().find("Fun 100%~ Club"), std::string::npos) << "a colour caller sees it all";

    session.display.ansiDetected = false;
    sent().clear();
    PrintAt(session, wait, {.fg = 11, .markup = true});
    EXPECT_EQ(sent(), "Please wait while Fun 100 Club reloads.");
}

// Length 10 gives (80 - 10) / 2 = 35. Lengths 79 and 80 both give 0, which is raised to column 1.
// At 81 the text is wider than the screen, so centring is given up and the column passed in, 3, is
// used. The empty text is not centred and shows the limits: row 24 becomes 23 and column 90
// becomes 80.
TEST_F(PrintAtTest, CentringAndClamping) {
    struct Case {
        int length;
        int row;
        int col;
        int expectedRow;
        int expectedCol;
    } cases[] = {
        {10, 5, 3, 5, 35}, {79, 5, 3, 5, 1},    {80, 5, 3, 5, 1},
        {81, 5, 3, 5, 3},  {0, 24, 90, 23, 80},
    };
    for (const Case& c : cases) {
        sent().clear();
        PrintAt(session, std::string(c.length, 'x'),
                {.row = c.row, .col = c.col, .centre = c.length > 0});
        std::string position =
            E + "[" + std::to_string(c.expectedRow) + ";" + std::to_string(c.expectedCol) + "f";
        EXPECT_EQ(sent().substr(0, position.size()), position) << c.length;
        // 81 characters from column 3 run past the right edge, but the tracked column must stay on
        // the screen.
        EXPECT_LE(session.display.cursorCol, 80);
    }
}

// Three switches in turn: the bell goes to the caller as the last byte, localDisplay off leaves
// the local cell blank, and localMode on sends the caller nothing at all.
TEST_F(PrintAtTest, MirrorsLocallyAndRingsOnlyTheCaller) {
    PrintAt(session, "Hi", {.fg = 14, .beep = true, .row = 3, .col = 4});
    EXPECT_EQ(sent().back(), '\a');
    EXPECT_EQ(platform().screen.At(3, 4).ch, 'H');
    // Foreground 14 in the low four bits and black, 0, as the background in the high ones.
    EXPECT_EQ(platform().screen.At(3, 4).attr, 0x0E);
    session.display.localDisplay = false;
    PrintAt(session, "Yo", {.row = 4, .col = 4});
    EXPECT_EQ(platform().screen.At(4, 4).ch, ' ');
    session.line.localMode = true;
    sent().clear();
    PrintAt(session, "Hidden", {.row = 5, .col = 1});
    EXPECT_TRUE(sent().empty());
}

// With a caseMode the caller's own string is changed as well as the output. The second call starts
// from the capitals the first one left, so all five letters have to change.
TEST_F(PrintAtTest, CaseModeWritesBack) {
    std::string text = "Mixed";
    PrintAt(session, text, {.caseMode = 1});
    EXPECT_EQ(text, "MIXED");
    PrintAt(session, text, {.caseMode = -1});
    EXPECT_EQ(text, "mixed");
}

// The background is written back through the reference. The values agree with a C++ remainder by
// 8: 12 and 20 give 4, 40 gives 0, and -2 stays -2 because the remainder keeps the sign.
TEST_F(PrintAtTest, ClearScreenNormalisesBackground) {
    for (auto [given, normalised] : {std::pair{12, 4}, {40, 0}, {3, 3}, {20, 4}, {-2, -2}}) {
        int background = given;
        sent().clear();
        ClearScreen(session, background);
        EXPECT_EQ(background, normalised);
        EXPECT_NE(sent().find("[2J"), std::string::npos);
    }
    // A terminal without ANSI gets a single form feed in place of the clear sequence.
    session.display.ansiDetected = false;
    sent().clear();
    ClearScreen(session, 0);
    EXPECT_EQ(sent(), "\f");
}

// Only the first of the three lines has a row to move to, 23; the tracked row then stays there.
// The caller gets five CR LF, two more than the lines asked for.
TEST_F(PrintAtTest, NewLinesScrollTheCallerOncePastTheLastRow) {
    session.display.cursorRow = 22;
    NewLines(session, 3);
    EXPECT_EQ(session.display.cursorRow, 23);
    EXPECT_EQ(session.display.cursorCol, 1);
    EXPECT_EQ(sent(), "\r\n\r\n\r\n\r\n\r\n");
}

using FileDisplayTest = DoorFixture;

TEST_F(FileDisplayTest, PagesEveryTwentyOneLines) {
    std::string text;
    for (int i = 1; i <= 50; ++i) text += "line " + std::to_string(i) + "\r\n";
    harness.WriteFile("LONG.TXT", text);
    platform().line.Type("\r");
    platform().line.Type("\r", 60000);
    ShowTextFile(session, "LONG.TXT", 0, 1, kInputLoopWaits);
    EXPECT_NE(sent().find("line 50"), std::string::npos);
    size_t prompts = 0;
    // The step past each match is what ends the loop: without it find would return the same prompt
    // again.
    for (size_t at = 0; (at = sent().find("to Exit", at)) != std::string::npos; ++at) ++prompts;
    EXPECT_EQ(prompts, 2u);

    sent().clear();
    platform().line.Type("e");
    ShowTextFile(session, "LONG.TXT", 0, 1, kInputLoopWaits);
    EXPECT_NE(sent().find("line 21"), std::string::npos);
    EXPECT_EQ(sent().find("line 22"), std::string::npos);
}

TEST_F(FileDisplayTest, AClearedScreenStartsAtTheTopOnATerminalThatDoesNotHomeOnClear) {
    // The caller's terminal holds its cursor on row 10 (a BBS menu above), and its clear
    // leaves the cursor where it stands, as xterm-like terminals do.
    harness.WriteFile("INTRO.TXT", "FIRST LINE\r\nSECOND LINE\r\n");
    ShowTextFile(session, "INTRO.TXT", 0, 1, kInputLoopWaits);
    std::string bytes = sent();
    // The replacement is 11 characters, 4 for the clear and 7 for the cursor move. Stepping over
    // it whole keeps the search from finding the clear it has just put back.
    for (size_t at = 0; (at = bytes.find("\x1b[2J", at)) != std::string::npos; at += 11)
        bytes.replace(at, 4, "\x1b[2J\x1b[10;1H");
    // A second screen replays the bytes as the caller's terminal would. The text reaches row 1
    // only if the door sends its own move to the top after the clear.
    LocalScreen caller;
    caller.Write("\x1b[10;1H" + bytes);
    EXPECT_EQ(caller.RowText(1).rfind("FIRST LINE", 0), 0u) << caller.RowText(10);
    EXPECT_EQ(caller.RowText(2).rfind("SECOND LINE", 0), 0u);
}

// In a file that moves the cursor, the line ends are dropped, since the art positions itself, and
// a NUL follows the text. The tracked row still ends at 3.
TEST_F(FileDisplayTest, CursorMovementScreensGoOutWhole) {
    harness.WriteFile("ART.ANS", "one\r\ntwo\x1b[s\r\nthree\r\n");
    ShowTextFile(session, "ART.ANS", 0, 1, kInputLoopWaits);
    // The NUL is added as a character because a string built from a literal would stop at it.
    EXPECT_NE(sent().find(std::string("onetwo\x1b[sthree") + '\0'), std::string::npos);
    EXPECT_EQ(session.display.cursorRow, 3);
}

// Both calls must return here; unlike ReportError they put the message on the caller's screen and
// do not end the program.
TEST_F(FileDisplayTest, MissingFilesAreReportedAndTheSessionGoesOn) {
    ShowTextFile(session, "NOPE.TXT", 0, 1, kInputLoopWaits);
    EXPECT_NE(sent().find("File not found!"), std::string::npos);
    sent().clear();
    SendFileBlocks(session, "NOPE.ANS", 0, 1, kInputLoopWaits);
    EXPECT_NE(sent().find("File not found!"), std::string::npos);
}

// Sending stops at the 0x1A byte, so neither it nor the metadata behind it reaches the caller. The
// running alphabet would show a block that was lost, repeated or sent out of turn, and the
// one-byte file is the shortest that has anything to send.
TEST_F(FileDisplayTest, SendFileBlocksSendsEveryByteUpToEndOfFile) {
    std::string art;
    for (int i = 0; i < 600; ++i) art += static_cast<char>('A' + i % 26);
    harness.WriteFile("ART.ANS", art + "\x1a" + "SAUCE00 metadata");
    SendFileBlocks(session, "ART.ANS", 0, 1, kInputLoopWaits);
    EXPECT_EQ(sent(), art);

    sent().clear();
    harness.WriteFile("ONE.ANS", "Z");
    SendFileBlocks(session, "ONE.ANS", 0, 1, kInputLoopWaits);
    EXPECT_EQ(sent(), "Z");
}

TEST_F(FileDisplayTest, CallerStopsABlockDisplay) {
    harness.WriteFile("ART.ANS", std::string(2000, 'x'));
    // The key is already waiting when the display begins, so not even the first block goes out.
    platform().line.Type("q");
    SendFileBlocks(session, "ART.ANS", 0, 0, kInputLoopWaits);
    EXPECT_TRUE(sent().empty());
}

using ReportErrorTest = DoorFixture;

// Location 0 leaves localMode off, in contrast to locations 40 and 41 further down.
TEST_F(ReportErrorTest, LogsOneLineAndEnds) {
    platform().SetStart({1995, 3, 7, 21, 4, 9});
    EXPECT_TRUE(Ends([this] { ReportError(session, 53, 0); }));
    EXPECT_EQ(harness.ReadFile("GANTRY.ERR"),
              "Gantry: ERROR #  53  in Line 0  ON 03-07-1995 AT 21:04:11\r\n");
    EXPECT_FALSE(session.line.localMode);
    EXPECT_NE(harness.LocalText().find("File not found  Aborting......."), std::string::npos);
    EXPECT_EQ(platform().screen.At(8, 20).attr, 207);
}

// The report reaches the BBS's log as well, with the file it is about, and the program ends
// with the run-time error's exit code; a log that cannot be written is said there too.
TEST_F(ReportErrorTest, TellsTheHostAndEndsWithTheErrorsExitCode) {
    struct Case {
        bool logWritable;
        std::string told;
    } cases[] = {
        {true, "ruf: Permission denied (error 70 in line 220): USER.RUF\n"},
        {false,
         "ruf: Permission denied (error 70 in line 220): USER.RUF\n"
         "ruf: GANTRY.ERR could not be written: Path/File access error\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logWritable ? "a log" : "a directory where the log would be");
        platform().notices.clear();
        if (!c.logWritable) std::filesystem::create_directory("GANTRY.ERR");
        // Stays -1 if ReportError returns, which then fails the comparison below.
        int exitCode = -1;
        try {
            ReportError(session, 70, 220, "USER.RUF");
        } catch (const ProgramEnd& end) {
            exitCode = end.exitCode;
        }
        EXPECT_EQ(exitCode, kExitRunTimeError);
        EXPECT_EQ(platform().ErrorOutput(), c.told);
        EXPECT_NE(harness.LocalText().find("USER.RUF"), std::string::npos);
        // Removes the log or the directory. A log left by the first case would hold the name that
        // the second case needs for its directory.
        std::filesystem::remove_all("GANTRY.ERR");
    }
}

// A failure at these locations makes the session local, so the message appears on the console
// only. The second report is added to the log and does not replace the first, and a number without
// a known message, 999, is shown as undefined.
TEST_F(ReportErrorTest, ReaderLocationsTurnRemoteOutputOff) {
    EXPECT_TRUE(Ends([this] { ReportError(session, 57, 40); }));
    EXPECT_TRUE(session.line.localMode);
    EXPECT_TRUE(session.display.localDisplay);
    EXPECT_TRUE(Ends([this] { ReportError(session, 999, 41); }));
    std::string log = harness.ReadFile("GANTRY.ERR");
    EXPECT_NE(log.find("ERROR #  57  in Line 40 "), std::string::npos);
    EXPECT_NE(log.find("ERROR #  999  in Line 41 "), std::string::npos);
    EXPECT_NE(harness.LocalText().find("Undefined error"), std::string::npos);
}

// Each second counts as 18 whole ticks, not 18.2, so ten seconds are 180 ticks, or 9890 ms. Zero
// seconds must not move the clock.
TEST_F(ReportErrorTest, WaitSecondsCountsPcClockTicks) {
    int64_t before = platform().NowMs();
    WaitSeconds(session, 10);
    EXPECT_EQ(platform().NowMs() - before, 9890);  // 180 ticks of 1/18.2 s
    WaitSeconds(session, 0);
    EXPECT_EQ(platform().NowMs() - before, 9890);
}

}  // namespace
}  // namespace ruf::test
