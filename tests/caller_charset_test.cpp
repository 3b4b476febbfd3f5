// The caller's character set: learned in the same start-up as ANSI (a second cursor report
// after three bytes that a UTF-8 terminal takes for one invisible character), or given by the
// command line; then the line converted both ways while the door itself stays CP437.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "door/startup.h"
#include "session/serial_port.h"
#include "support/door_fixture.h"

namespace ruf::test {
namespace {

const std::string kAnsiProbe = "\x1b[6n";
const std::string kCharsetProbe = "\r\xEF\xBB\xBF\x1b[6n";
const std::string kErase = "\r\x1b[K";

class CallerCharset : public DoorFixture {
  protected:
    // The terminal answers the first probe; `second` is its answer to the charset probe.
    void Answer(bool first, std::optional<std::string> second) {
        if (first) platform().line.Type("\x1b[12;40R", platform().NowMs() + 100);
        platform().onIdle = [this, second] {
            if (second && !answered_ && sent().ends_with(kCharsetProbe)) {
                answered_ = true;
                answeredAtMs_ = platform().NowMs();
                platform().line.Type(*second);
            }
        };
    }
    bool answered_ = false;
    int64_t answeredAtMs_ = -1;
};

TEST_F(CallerCharset, TheSecondReportsColumnTellsCp437FromUtf8) {
    struct Case {
        const char* why;
        std::optional<std::string> answer;
        bool utf8;
    } cases[] = {
        {"three glyphs drawn", "\x1b[12;4R", false},
        {"a zero-width character", "\x1b[12;1R", true},
        {"a terminal that moves one column", "\x1b[12;2R", true},
        {"a column past four", "\x1b[12;5R", false},
        {"bytes before the report", "x\x1b[1;3R", true},
        {"no report", std::nullopt, false},
        {"a report cut short", "\x1b[12;R", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PortUseUtf8(session.line.port, false);  // each case starts on CP437
        StartRemoteCall(harness);
        sent().clear();
        answered_ = false;
        Answer(true, c.answer);
        int64_t startMs = platform().NowMs();
        ProbeTerminal(session);
        EXPECT_TRUE(session.display.ansiDetected);
        EXPECT_EQ(PortUsesUtf8(session.line.port), c.utf8);
        EXPECT_EQ(sent(), kAnsiProbe + kCharsetProbe + kErase) << "the probe is erased";
        if (c.answer && c.utf8) {
            EXPECT_LT(platform().NowMs() - answeredAtMs_, 100) << "no wait after the answer";
        }
        EXPECT_LE(platform().NowMs() - startMs, 4500) << "two seconds a probe at most";
    }
}

TEST_F(CallerCharset, ASilentTerminalGetsNoCharsetProbe) {
    Answer(false, "\x1b[12;1R");
    ProbeTerminal(session);
    EXPECT_EQ(sent(), kAnsiProbe + kAnsiProbe);
    EXPECT_FALSE(PortUsesUtf8(session.line.port));
}

TEST_F(CallerCharset, TheCommandLineSaysWithoutAsking) {
    for (auto given : {ruf::CallerCharset::kUtf8, ruf::CallerCharset::kCp437}) {
        PortUseUtf8(session.line.port, false);  // each case starts on CP437
        StartRemoteCall(harness);
        sent().clear();
        answered_ = false;
        platform().connection.charset = given;
        // The terminal would answer the UTF-8 way if it were asked.
        Answer(true, "\x1b[12;1R");
        ProbeTerminal(session);
        EXPECT_TRUE(session.display.ansiDetected);
        EXPECT_EQ(sent(), kAnsiProbe);
        EXPECT_EQ(PortUsesUtf8(session.line.port), given == ruf::CallerCharset::kUtf8);
    }
}

TEST_F(CallerCharset, ALocalSessionAsksNothing) {
    session.line.localMode = true;
    ProbeTerminal(session);
    EXPECT_EQ(sent(), "");
    EXPECT_FALSE(PortUsesUtf8(session.line.port));
}

TEST_F(CallerCharset, Utf8LineCarriesGlyphsAsCharactersAndTheCallerViewStaysCp437) {
    PortUseUtf8(session.line.port, true);
    PortSendText(session.line.port, "\xC9\xCD\xBB \x03\x06 \x1b[1;31mA\r\n");
    EXPECT_EQ(sent(), "╔═╗ ♥♠ \x1b[1;31mA\r\n");
    SavedScreen cells{};
    session.line.port.callerView.Save(cells);
    EXPECT_EQ(cells[0] & 0xFF, 0xC9) << "the door's own copy of the caller's screen is CP437";
    EXPECT_EQ(cells[4] & 0xFF, 0x03);

    // The caller types a letter of the set, one outside it, and one split between reads.
    platform().line.Type(
        "\xC3\xA9\xE2\x82\xAC"
        "a\xE2\x95");
    std::string keys;
    while (PortInputReady(session.line.port))
        keys += static_cast<char>(PortReadByte(session.line.port));
    EXPECT_EQ(keys,
              "\x82"
              "a");
    platform().line.Type("\x90");
    EXPECT_TRUE(PortInputReady(session.line.port));
    EXPECT_EQ(PortReadByte(session.line.port), 0xCD);
    EXPECT_FALSE(PortInputReady(session.line.port));

    // A purge forgets a half character too.
    platform().line.Type("\xE2\x95");
    EXPECT_FALSE(PortInputReady(session.line.port));
    PortPurgeInput(session.line.port);
    platform().line.Type("\x90z");
    EXPECT_TRUE(PortInputReady(session.line.port));
    EXPECT_EQ(PortReadByte(session.line.port), 'z');
}

TEST_F(CallerCharset, Cp437LineIsLeftAlone) {
    PortSendText(session.line.port, "\xC9\xCD\xBB\x03");
    EXPECT_EQ(sent(), "\xC9\xCD\xBB\x03");
    platform().line.Type("\xC3\xA9");
    EXPECT_EQ(PortReadByte(session.line.port), 0xC3);
    EXPECT_EQ(PortReadByte(session.line.port), 0xA9);
}

}  // namespace
}  // namespace ruf::test
