#include "door/input.h"

#include <gtest/gtest.h>

#include "session/session.h"
#include "support/door_fixture.h"

namespace ruf::test {
namespace {

class LineInputTest : public DoorFixture {
  protected:
    std::string Read(const LineInputOptions& options) {
        LineInput(session, options);
        return session.inputText;
    }
};

TEST_F(LineInputTest, SingleKeyReturnsAtOnceFromEitherSide) {
    platform().line.Type("x");
    EXPECT_EQ(Read({.maxLength = 1, .autoReturn = 1}), "x");
    platform().keys.Press("y");
    EXPECT_EQ(Read({.maxLength = 1, .autoReturn = 1}), "y");
    platform().line.Type("\r");
    EXPECT_EQ(Read({.maxLength = 1, .autoReturn = 1}), "");
    EXPECT_EQ(session.lastKeyCode, 13);
}

TEST_F(LineInputTest, CallersCursorAndFunctionKeysAreNoKeys) {
    // Arrows end in A-D, which would pick slots 11-14 or the colour blue at a one-key prompt.
    struct Case {
        std::string typed;
        std::string key;
    } cases[] = {
        {"\x1b[Ax", "x"},     // up
        {"\x1b[Dr", "r"},     // left
        {"\x1bOBy", "y"},     // down in application mode
        {"\x1b[15~b", "b"},   // F5
        {"\x1b[1;5Cg", "g"},  // ctrl+right
        {"\x1bq", "q"},       // a lone ESC drops only itself
        {"\x1b[\rz", ""},     // a cut-off sequence lets Enter through
    };
    for (const Case& c : cases) {
        platform().line.Type(c.typed);
        EXPECT_EQ(Read({.maxLength = 1, .autoReturn = 1}), c.key) << c.typed.substr(1);
        FlushInput(session, 0);
    }
}

TEST_F(LineInputTest, FullLineRingsAndBackspaceEdits) {
    // Backspace arrives as BS or, from many terminals, as DEL.
    for (const std::string backspace : {"\b", "\x7f"}) {
        platform().line.Type("abcdef");
        platform().line.Type(backspace + "\r");
        sent().clear();
        EXPECT_EQ(Read({.maxLength = 5, .autoReturn = 0}), "abcd");
        EXPECT_NE(sent().find('\a'), std::string::npos);
        EXPECT_NE(sent().find("\b \b"), std::string::npos);
    }
}

TEST_F(LineInputTest, ControlCharactersAndHighBytesAreDropped) {
    platform().line.Type("a\x1b\x01\xe9z\r");
    EXPECT_EQ(Read({}), "az");
}

TEST_F(LineInputTest, EchoNeverReadsTypedTextAsMarkup) {
    platform().line.Type("{x{\r");
    sent().clear();
    EXPECT_EQ(Read({.echoFg = 10}), "{x{");
    EXPECT_EQ(sent().find("[1;33;"), std::string::npos);
}

TEST_F(LineInputTest, LongLinesWrapAtWordsAndBackspaceUnwraps) {
    std::string words;
    while (words.size() < 84) words += "word ";
    session.display.cursorRow = 5;
    session.display.cursorCol = 1;
    platform().line.Type(words + "\r");
    EXPECT_EQ(Read({}), words);
    LocalScreen caller = harness.CallerScreen();
    EXPECT_EQ(caller.RowText(6).substr(0, 4), "word");

    // Backspacing over the start of the new row brings the wrapped text back.
    session.display.cursorRow = 10;
    session.display.cursorCol = 1;
    std::string line = std::string(78, 'a') + " bcd";
    platform().line.Type(line + "\b\b\b\bX\r");
    EXPECT_EQ(Read({}), std::string(78, 'a') + "X");
}

TEST_F(LineInputTest, TimeLimitGivesMinusOne) {
    for (int32_t limit : {10, -10}) {
        int64_t before = platform().NowMs();
        EXPECT_EQ(Read({.timeLimit = limit}), "-1");
        EXPECT_GE(platform().NowMs() - before, 10000);
        EXPECT_LE(platform().NowMs() - before, 12000);
    }
}

TEST_F(LineInputTest, KeyboardTimeoutMessage) {
    struct Case {
        int16_t timeout;
        std::string text;
        int64_t endsAfterMs;
    } cases[] = {
        {0, "Keyboard timeout after 5.0 minutes . . .", 300000},
        {59, "Keyboard timeout after 5.0 minutes . . .", 300000},
        {90, "Keyboard timeout after 1.50 minutes . . .", 90000},
        {63, "Keyboard timeout after 1.5 minutes . . .", 63000},
    };
    for (const Case& c : cases) {
        session.keyboardTimeout = c.timeout;
        sent().clear();
        int64_t before = platform().NowMs();
        EXPECT_TRUE(Ends([&] { LineInput(session, {}); }));
        EXPECT_NE(sent().find(c.text), std::string::npos) << c.timeout;
        EXPECT_NE(sent().find("Thank you for using"), std::string::npos);
        int64_t waited = platform().NowMs() - before;
        EXPECT_GT(waited, c.endsAfterMs);
        EXPECT_LT(waited, c.endsAfterMs + 8000);
        // Idle long enough, the port is refreshed without hanging up the caller.
        EXPECT_GE(platform().line.opens, 2);
        session.lastActivity = 0;
        platform().line.Open(1, false);
    }
}

// The BBS's connection and a socket have no modem to wake: an idle caller on either keeps
// the line as it is.
TEST_F(LineInputTest, TheBbsConnectionAndASocketAreNeverRefreshed) {
    struct Case {
        const char* why;
        bool useFossil;
        int32_t callerSocket;
    } cases[] = {{"/FD", true, -1}, {"a socket", false, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        session.line.useFossil = c.useFossil;
        session.line.callerSocket = c.callerSocket;
        const int opens = platform().line.opens;
        const int closes = platform().line.closes;
        platform().line.Type("\r", platform().NowMs() + 120000);
        EXPECT_EQ(Read({}), "");
        EXPECT_EQ(platform().line.opens, opens);
        EXPECT_EQ(platform().line.closes, closes);
    }
}

TEST_F(LineInputTest, TimeUsedUpEndsTheCall) {
    session.time.minutesLeft = 2;
    platform().line.Type("\r");
    EXPECT_FALSE(Ends([this] { LineInput(session, {}); }));
    session.time.minutesLeft = 1;
    EXPECT_TRUE(Ends([this] { LineInput(session, {}); }));
    EXPECT_NE(sent().find("Sorry, but your time has expired!"), std::string::npos);
}

TEST_F(LineInputTest, CarrierLossEndsTheCallWithoutThanks) {
    platform().line.DropCarrierAt(platform().NowMs() + 3000);
    EXPECT_TRUE(Ends([this] { LineInput(session, {}); }));
    EXPECT_NE(harness.LocalText().find("Carrier lost ... Loading Test BBS"), std::string::npos);
    EXPECT_EQ(sent().find("Thank you"), std::string::npos);
}

TEST_F(LineInputTest, LocalSessionTouchesNoPort) {
    session.line.localMode = true;
    session.line.callerBaud = "LOCAL";
    platform().line.Close();
    platform().keys.Press("a", 200000);
    platform().keys.Press("\r", 200001);
    EXPECT_EQ(Read({}), "a");
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(platform().line.opens, 1);  // the fixture's own open, no refresh
}

TEST_F(LineInputTest, FdCallersTypeStarsAndTheirKeysNeverReachTheSysop) {
    // "*" is the game's hotkey command, so a caller on the BBS's connection must get it through.
    session.line.useFossil = true;
    platform().line.Type("a*b\r");
    EXPECT_EQ(Read({}), "a*b");
    // The caller's ESC is ignored even in chat; the sysop's ends the chat line.
    session.console.chatActive = true;
    platform().line.Type("q\x1b");
    platform().keys.Press("\x1b", platform().NowMs() + 100);
    EXPECT_EQ(Read({}), "\x1b");
}

TEST_F(LineInputTest, PressEnterClearsItsPromptAndKeepsThePosition) {
    session.display.cursorRow = 7;
    session.display.cursorCol = 12;
    platform().line.Type("xy\r");
    PressEnter(session);
    EXPECT_EQ(session.display.cursorRow, 7);
    EXPECT_EQ(session.display.cursorCol, 12);
    EXPECT_NE(sent().find("Press ("), std::string::npos);
    EXPECT_EQ(harness.CallerScreen().RowText(23), std::string(80, ' '));
}

}  // namespace
}  // namespace ruf::test
