// The door's output meeting a caller's line that takes nothing for a while: on the test
// platform, where the minutes of a stall pass in no time.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "door/input.h"
#include "screen/status_line.h"
#include "session/program_end.h"
#include "session/serial_port.h"
#include "session/session.h"
#include "support/door_fixture.h"

namespace ruf::test {
namespace {

const std::string kSysopUp("\0H", 2);  // five more minutes for the caller
const std::string kSysopF8("\0B", 2);  // the caller is sent back with thanks

// Far more than the door lets wait for the line, in numbered lines.
std::string LongText() {
    std::string text;
    for (int line = 0; text.size() < 20000; ++line)
        text += "\x1b[1;3" + std::to_string(line % 8) + "mline " + std::to_string(line) + "\r\n";
    return text;
}

class LineStallTest : public DoorFixture {
  protected:
    // Everything the door gave the line, taken or not, in order.
    std::string Stream() { return platform().line.sent + platform().line.pending; }
    TestLine& line() { return platform().line; }
    const std::string text = LongText();
};

TEST_F(LineStallTest, OutputWaitsForALineThatTakesAgainAndArrivesWhole) {
    line().StopTakingUntil(200000);
    platform().keys.Press(kSysopUp, 50000);
    PortSendText(session.line.port, text);
    EXPECT_GE(platform().NowMs(), 200000) << "went on before the line took the text";
    EXPECT_LT(platform().NowMs(), 201000);
    EXPECT_EQ(line().sent, text);
    // The sysop's key and the status line were served meanwhile.
    EXPECT_EQ(session.time.timeAdjust, -5);
    EXPECT_NE(platform().screen.RowText(25).find("12:03"), std::string::npos)
        << platform().screen.RowText(25);
}

// The stall counts from the last byte the line took, not from the start of the call.
TEST_F(LineStallTest, TheIdleLimitCountsFromTheLastByteTaken) {
    line().StopTakingUntil(250000);
    PortSendText(session.line.port, text);
    line().StopTakingUntil(kNever);
    EXPECT_TRUE(Ends([&] { PortSendText(session.line.port, text); }));
    EXPECT_GT(platform().NowMs(), 250000 + 300000);
    EXPECT_LT(platform().NowMs(), 250000 + 302000);
}

// A caller who reads ever so slowly is still there: only a line that takes nothing at all for
// the idle limit is taken for lost.
TEST_F(LineStallTest, ASlowReaderIsNoLostCarrier) {
    line().TakeAtMost(10);
    EXPECT_FALSE(Ends([&] { PortSendText(session.line.port, text); }));
    EXPECT_GT(platform().NowMs(), 2 * 300000) << "the line took the text faster than it can";
    EXPECT_EQ(Stream(), text);
    EXPECT_LE(line().pending.size(), 4096u);
}

struct EndCase {
    const char* name;
    std::function<void(TestPlatform&, DoorSession&)> arrange;
    int64_t endsAtMs;
    const char* shownLocally;  // on the sysop's screen
    const char* queued;        // sent to the caller after the text, "" for nothing
};

class LineStallEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(LineStallEndTest, TheDoorsOwnDeadlineEndsAStallThatLasts) {
    const EndCase& c = GetParam();
    DoorHarness harness;
    TestPlatform& platform = harness.platform;
    DoorSession& session = harness.door.session;
    StartRemoteCall(harness);
    ArmCarrierEvent(session.line.port, [&session] { OnCarrierLost(session); });
    c.arrange(platform, session);
    platform.line.StopTakingUntil(kNever);
    const std::string text = LongText();
    bool ended = false;
    try {
        PortSendText(session.line.port, text);
        ServeCarrierEvent(session.line.port);
    } catch (const ProgramEnd&) {
        ended = true;
    }
    EXPECT_TRUE(ended) << "the door hangs on the line";
    EXPECT_GE(platform.NowMs(), c.endsAtMs);
    EXPECT_LT(platform.NowMs(), c.endsAtMs + 2000);
    EXPECT_NE(harness.LocalText().find(c.shownLocally), std::string::npos) << harness.LocalText();
    // The text went into the line whole; the end's own words come after it.
    std::string stream = platform.line.sent + platform.line.pending;
    ASSERT_EQ(stream.substr(0, text.size()), text);
    std::string after = stream.substr(text.size());
    if (*c.queued != '\0') {
        EXPECT_NE(after.find(c.queued), std::string::npos);
    } else {
        EXPECT_EQ(after.find("Thank you"), std::string::npos);
    }
}

const EndCase kEnds[] = {
    {"IdleLimitIsALostCarrier", [](TestPlatform&, DoorSession&) {}, 300000,
     "Carrier lost ... Loading Test BBS", ""},
    {"TimeUsedUp",
     [](TestPlatform&, DoorSession& session) {
         session.time.minutesAllowed = 2;
         UpdateTimeAccounting(session);
     },
     60000, "Sorry, but your time has expired!", "Sorry, but your time has expired!"},
    {"SysopsF8", [](TestPlatform& p, DoorSession&) { p.keys.Press(kSysopF8, 10000); }, 10000,
     "Thank you for using", "Thank you for using"},
    {"CallerHangsUp", [](TestPlatform& p, DoorSession&) { p.line.DropCarrierAt(20000); }, 20000,
     "Carrier lost ... Loading Test BBS", ""},
};

INSTANTIATE_TEST_SUITE_P(Stalls, LineStallEndTest, ::testing::ValuesIn(kEnds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ruf::test
