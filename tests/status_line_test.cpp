/*
 * Checks the status rows 24 and 25 of the local screen and the time accounting that goes with
 * them. DrawStatusLine takes the clock and the session's fields and writes the minutes in the
 * door, used and left back into the session, so each test sets the clock and the fields first.
 * StatusLineToggle switches between the status form and the key help. Positions given to
 * RowText().substr count from 0, while At counts columns from 1.
 */
#include "screen/status_line.h"

#include <gtest/gtest.h>

#include "session/session.h"
#include "support/door_fixture.h"

namespace ruf::test {
namespace {

using StatusLineTest = DoorFixture;

TEST_F(StatusLineTest, TimeAccountingAcrossMidnight) {
    // At 00:10 with a start at 1430, the difference 10 - 1430 is negative, so a day of 1440 is
    // added and 20 minutes result. The time left is allowed less adjust less the minutes in the
    // door, so an adjust of -15 adds time: 30 + 15 - 0 = 45.
    struct Case {
        int hour, minute;
        int16_t start, logon, allowed, adjust;
        int16_t inDoor, used, left;
    } cases[] = {
        {0, 10, 1430, 1430, 60, 0, 20, 20, 40},
        {0, 5, 1435, 1435, 60, 0, 10, 10, 50},  // logon at 23:55 seen at 00:05
        {12, 26, 720, 700, 30, 5, 26, 46, 0},   // 30 - 5 - 26 is clamped at 0
        {12, 0, 720, 720, 30, -15, 0, 0, 45},
    };
    for (const Case& c : cases) {
        platform().SetStart({1995, 1, 15, c.hour, c.minute, 0});
        session.time.startMinute = c.start;
        session.caller.logonMinute = c.logon;
        session.time.minutesAllowed = c.allowed;
        session.time.timeAdjust = c.adjust;
        DrawStatusLine(session);
        EXPECT_EQ(session.time.minutesInDoor, c.inDoor);
        EXPECT_EQ(session.time.minutesUsed, c.used);
        EXPECT_EQ(session.time.minutesLeft, c.left);
    }
}

TEST_F(StatusLineTest, StatusFormLayout) {
    platform().SetStart({1995, 1, 15, 12, 34, 0});
    // 12:34 is minute 754, so no time has passed and the minutes used show as 0.
    session.time.startMinute = 754;
    session.caller.logonMinute = 754;
    session.line.nodeNumber = 3;
    session.caller.userName = "John Caller";
    session.doorVersion = " v1.0";
    session.caller.logonTime = "12:34";
    session.caller.lastCallDate = "01-14-95";
    session.caller.securityLevel = 20;
    session.caller.securityAtStart = 10;
    session.caller.timesOn = 7;
    session.line.errorCorrecting = true;
    DrawStatusLine(session);
    LocalScreen& screen = platform().screen;
    EXPECT_EQ(screen.RowText(24).substr(0, 23), "3 (38400E) John Caller ");
    EXPECT_EQ(screen.At(24, 1).attr, 0x4E);
    EXPECT_EQ(screen.At(24, 3).attr, 0x70);
    EXPECT_EQ(screen.RowText(24).substr(34, 8), "RUF v1.0");
    EXPECT_EQ(screen.RowText(24).substr(70, 10), "  0 12:34 ");
    EXPECT_EQ(screen.RowText(25).substr(0, 16), "G (01-14-95)  Se");
    EXPECT_EQ(screen.RowText(25).substr(14, 12), "Sec(10)=20  ");
    EXPECT_EQ(screen.RowText(25).substr(26, 23), "Times On= 7   Up:Dn=0:0");
    EXPECT_EQ(screen.RowText(25).substr(59, 9), "HOME=Help");
    EXPECT_EQ(screen.RowText(25).substr(70, 10), " 60 12:34 ");

    // Long names push the title; big numbers take their comma and an extra column.
    session.line.nodeNumber = 12;
    // The E for error correction goes in local mode, although errorCorrecting is still set.
    session.line.localMode = true;
    session.caller.userName = std::string(40, 'N');
    session.caller.timesOn = 12345;
    session.time.minutesAllowed = 2000;
    // This gives 1194, later than the present 754, so the logon counts as yesterday's: 754 - 1194
    // + 1440 = 1000 minutes used. The fourth digit makes the field start one column earlier.
    session.caller.logonMinute = 754 - 1000 + 1440;
    DrawStatusLine(session);
    EXPECT_EQ(screen.RowText(24).substr(0, 10), "12(38400) ");
    EXPECT_EQ(screen.RowText(24).substr(52, 8), "RUF v1.0");
    EXPECT_EQ(screen.RowText(24).substr(69, 4), "1000");
    EXPECT_EQ(screen.RowText(25).substr(26, 15), "Times On=12,345");
    EXPECT_EQ(screen.RowText(25).substr(69, 4), "2000");
}

TEST_F(StatusLineTest, HelpFormShowsTheToggles) {
    session.console.printerOn = true;
    session.console.pageBell = false;
    session.console.callerAlarm = false;
    StatusLineToggle(session);
    LocalScreen& screen = platform().screen;
    EXPECT_TRUE(session.console.helpLineShown);
    EXPECT_EQ(screen.RowText(24).substr(2, 16), " \x18 = Add Time   ");
    EXPECT_EQ(screen.RowText(25).substr(0, 79),
              "  F3=Print[Y]  F4=Page[N]  F5=Shell  F7=Alarm[N]  F8=Dump  F9=Display  F10=Chat");
    // With this drop file kind the help gains an ALT-N entry. It takes two toggles to see it, one
    // back to the status form and one to draw the help anew.
    session.dropFileKind = DropFileKind::kPcboardSys;
    StatusLineToggle(session);
    EXPECT_FALSE(session.console.helpLineShown);
    StatusLineToggle(session);
    EXPECT_EQ(screen.RowText(24).substr(2, 15), "ALT-N = NEXT   ");
    // The pieces that do not fit on row 24 start row 25, which the key list then fills.
    EXPECT_EQ(screen.RowText(25).substr(0, 12), "  F3=Print[Y");
}

TEST_F(StatusLineTest, NothingIsDrawnWithTheLocalScreenOff) {
    session.display.localDisplay = false;
    session.time.minutesAllowed = 50;
    DrawStatusLine(session);
    // The time left is still worked out when nothing is drawn.
    EXPECT_EQ(session.time.minutesLeft, 50);
    EXPECT_EQ(platform().screen.RowText(24), std::string(80, ' '));
    EXPECT_TRUE(sent().empty());
}

}  // namespace
}  // namespace ruf::test
