// DOOR32.SYS as the hosts really write it: the caller's socket found on line 2 whatever line 1
// says, a COM port, or a connection elsewhere; a time left in seconds; the emulations that
// mean ANSI; and the host whose socket carries no telnet.
#include "dropfiles/door32.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/run_time_error.h"
#include "session/session.h"
#include "support/dropfile_fixture.h"
#include "support/raised_error.h"

namespace ruf::test {
namespace {

// The eleven lines, joined by the line end given.
std::string Door32(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

class Door32Sys : public DropFiles {
  protected:
    Door32Sys() {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) ADD_FAILURE() << "no socket pair";
        socket_ = pair[0];
        far_ = pair[1];
        if (pipe(pipe_) != 0) ADD_FAILURE() << "no pipe";
    }
    ~Door32Sys() override {
        for (int fd : {socket_, far_, pipe_[0], pipe_[1]}) close(fd);
    }

    // A typical file: a telnet caller on the socket, from a host named as given.
    std::vector<std::string> Lines(const std::string& host = "WWIV 5.7") const {
        // In order: connection type, socket, speed, host, user record, real name, alias, security
        // level, time left, emulation and node. Tests change a line by its index from 0, so the
        // time left is lines[8] and the emulation lines[9].
        return {"2",     std::to_string(socket_),
                "38400", host,
                "7",     "Jane Q Caller",
                "JaneQ", "110",
                "45",    "1",
                "3"};
    }
    // Each call starts a fresh session, so that a loop over cases cannot pass on values left by
    // the case before.
    void ReadLines(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
        harness.FreshSession();
        Put("door32.sys", Door32(lines, end));
        Read("door32.sys", ReadDoor32Sys);
    }

    int socket_ = -1;
    int far_ = -1;
    int pipe_[2] = {-1, -1};
};

TEST_F(Door32Sys, ReadsTheCallerAndTheSocketWithEitherLineEnd) {
    for (const std::string end : {"\r\n", "\n"}) {
        SCOPED_TRACE(end == "\n" ? "LF" : "CR LF");
        ReadLines(Lines(), end);
        EXPECT_EQ(session.dropFileKind, DropFileKind::kDoor32Sys);
        EXPECT_EQ(session.line.callerSocket, socket_);
        EXPECT_TRUE(session.line.socketTelnet);
        EXPECT_EQ(session.line.comPort, 0);
        EXPECT_EQ(session.line.callerBaud, "38400");
        EXPECT_EQ(session.line.portSpeed, "38400");
        EXPECT_EQ(session.caller.userRecord, 7);
        EXPECT_FALSE(session.caller.userIsSysop);
        EXPECT_EQ(session.caller.userName, "Jane Q Caller");
        EXPECT_EQ(session.caller.userAlias, "JaneQ");
        EXPECT_EQ(session.caller.securityLevel, 110);
        EXPECT_EQ(session.time.minutesAllowed, 45);
        EXPECT_TRUE(session.display.ansiDetected);
        EXPECT_TRUE(session.display.colorGraphics);
        EXPECT_EQ(session.line.nodeNumber, 3);
        EXPECT_TRUE(session.display.localDisplay);
        // The format has no call count and no logon time: the count becomes 1 and the time comes
        // from the clock, 12:00, which is minute 720.
        EXPECT_EQ(session.caller.timesOn, 1);
        EXPECT_EQ(session.caller.logonTime, "12:00");
        EXPECT_EQ(session.caller.logonMinute, 720);
    }
}

TEST_F(Door32Sys, LineTwoIsTheSocketOnlyWhenASocketIsOpenThere) {
    struct Case {
        const char* why;
        std::string type;
        std::string handle;
        int32_t socket;   // -1: none
        int16_t comPort;  // 0: none
        bool local;       // the drop file alone says nobody is on a line
    };
    const Case cases[] = {
        {"telnet", "2", std::to_string(socket_), socket_, 0, false},
        {"WWIV on Linux writes local with a live socket", "0", std::to_string(socket_), socket_, 0,
         false},
        {"a serial type naming a socket", "1", std::to_string(socket_), socket_, 0, false},
        {"connection elsewhere (older)", "2", "-1", -1, 0, true},
        {"connection elsewhere (newer)", "0", "0", -1, 0, true},
        {"a number that is no socket", "2", std::to_string(pipe_[0]), -1, 0, true},
        {"a number nothing is open at", "2", "999", -1, 0, true},
        {"a COM port", "1", "2", -1, 2, false},
        {"a COM port past 15", "1", "16", -1, 0, true},
        {"junk", "telnet", "socket", -1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> lines = Lines();
        lines[0] = c.type;
        lines[1] = c.handle;
        ReadLines(lines);
        EXPECT_EQ(session.line.callerSocket, c.socket);
        EXPECT_EQ(session.line.comPort, c.comPort);
        EXPECT_EQ(session.line.localMode, c.local);
        EXPECT_EQ(session.line.callerBaud, c.local ? "LOCAL" : "38400");
        if (c.comPort != 0) {
            EXPECT_EQ(session.line.comPortText, "COM2:");
        }
    }
}

// A day has 1440 minutes, so 1440 is still taken as minutes while 1441 is taken as seconds: 1441 /
// 60 gives 24. The division drops the remainder, so 7259 seconds are 120 minutes and not 121.
TEST_F(Door32Sys, TimeLeftOfMoreThanADayIsInSeconds) {
    struct Case {
        std::string left;
        int16_t minutes;
    } cases[] = {{"45", 45}, {"0", 0}, {"1440", 1440}, {"1441", 24}, {"3600", 60}, {"7259", 120}};
    for (const Case& c : cases) {
        std::vector<std::string> lines = Lines();
        lines[8] = c.left;
        ReadLines(lines);
        EXPECT_EQ(session.time.minutesAllowed, c.minutes) << c.left;
    }
    std::vector<std::string> lines = Lines();
    lines[8] = "3000000";  // seconds, and still more minutes than the field holds
    // 3000000 / 60 is 50000, past the 32767 a 16-bit count can hold. The reader has to raise an
    // overflow; a wrapped value would give the caller a negative time.
    EXPECT_EQ(RaisedError([&] { ReadLines(lines); }).number, errors::kOverflow);
}

TEST_F(Door32Sys, EmulationsOneToFourAreAnsi) {
    // Runs one step past the range at both ends: 0 and 5 must turn colour off as well as ANSI.
    for (int emulation = 0; emulation <= 5; ++emulation) {
        std::vector<std::string> lines = Lines();
        lines[9] = std::to_string(emulation);
        ReadLines(lines);
        bool ansi = emulation >= 1 && emulation <= 4;
        EXPECT_EQ(session.display.ansiDetected, ansi) << emulation;
        EXPECT_EQ(session.display.colorGraphics, ansi) << emulation;
    }
}

// The host's name is matched without regard to case or to the version behind it. Any other name,
// an empty one included, leaves telnet on, so a host that is not recognised gets telnet handling.
TEST_F(Door32Sys, SynchronetsSocketCarriesNoTelnet) {
    for (const char* host : {"Synchronet BBS 3.19b", "SYNCHRONET", "synchronet 3.20"}) {
        ReadLines(Lines(host));
        EXPECT_FALSE(session.line.socketTelnet) << host;
    }
    for (const char* host : {"WWIV 5.7", "Mystic BBS 1.12", "ENiGMA 1/2", ""}) {
        ReadLines(Lines(host));
        EXPECT_TRUE(session.line.socketTelnet) << host;
    }
}

TEST_F(Door32Sys, ShortFileAndMissingNamesAndNodes) {
    // No real name: the alias is the caller's name. Node 0 is node 1. The lines a host left
    // out read as empty.
    ReadLines({"2", std::to_string(socket_), "0", "ENiGMA", "1", "", "Jq", "20", "30", "1", "0"});
    EXPECT_EQ(session.caller.userName, "Jq");
    EXPECT_TRUE(session.caller.userIsSysop);
    EXPECT_EQ(session.line.nodeNumber, 1);
    EXPECT_EQ(session.line.callerBaud, "0");
    // Three lines are enough to find the caller. The name stays empty, the missing emulation means
    // no ANSI, and the missing node becomes 1.
    ReadLines({"2", std::to_string(socket_), "19200"});
    EXPECT_EQ(session.line.callerSocket, socket_);
    EXPECT_EQ(session.caller.userName, "");
    EXPECT_FALSE(session.display.ansiDetected);
    EXPECT_EQ(session.line.nodeNumber, 1);
}

}  // namespace
}  // namespace ruf::test
