// PCBOARD.SYS with PCBOARD.DAT and the caller's record in the PCBoard user file, and
// USERS.SYS, both record versions.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "dropfiles/pcboard.h"
#include "dropfiles/userssys.h"
#include "platform/files.h"
#include "platform/run_time_error.h"
#include "session/program_end.h"
#include "session/session.h"
#include "support/dropfile_fixture.h"
#include "support/pcboard_files.h"
#include "support/raised_error.h"

namespace ruf {
namespace {

using namespace test::pcboard;
using test::ChangeBySysop;
using test::DropFiles;
using test::RaisedError;

// Binary files compared byte for byte, reported by the first offset where they differ.
testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    // Equal content is settled here, so the scan below always has a difference to report, if only
    // in length.
    if (actual == expected) return testing::AssertionSuccess();
    // The scan stops at the shorter length, so when one string is the start of the other, the
    // offset reported is the first byte the shorter one lacks.
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    // The offset is split by the user file's 400-byte records: byte 2507 reads as record 7 offset
    // 107. A drop file shorter than 400 bytes reads as record 1 with its plain offset.
    return testing::AssertionFailure()
           << "sizes " << actual.size() << " and " << expected.size() << ", first difference at "
           << at << " (record " << at / 400 + 1 << " offset " << at % 400 << ")";
}

// Adds a complete PCBoard installation to the drop file fixture. A test that wants a file damaged
// or missing puts the whole set first and then overwrites or deletes that one.
class PcboardFiles : public DropFiles {
  protected:
    void PutPcboardFiles() {
        Put("PCBOARD.SYS", PcboardSys());
        Put("PCBOARD.DAT", PcboardDat(119));
        Put("PCBUSERS", PcbUsers());
    }
};

TEST_F(PcboardFiles, PcboardSysReadsTheCallerAndWritesBothRecordsBack) {
    PutPcboardFiles();
    Read("PCBOARD.SYS", ReadPcboardSys);
    EXPECT_EQ(session.dropFileKind, DropFileKind::kPcboardSys);
    EXPECT_TRUE(session.display.localDisplay);
    EXPECT_FALSE(session.console.printerOn);
    EXPECT_TRUE(session.console.pageBell);
    EXPECT_EQ(session.console.pcbExitFlag, "");
    EXPECT_TRUE(session.line.errorCorrecting);
    EXPECT_EQ(session.display.graphicsMode, "Y");
    EXPECT_TRUE(session.display.colorGraphics);
    EXPECT_EQ(session.line.portSpeed, "38400");
    // The caller's connect speed is kept as text, apart from the port's speed. USERS.SYS tests
    // check the same field, where a host may put a word in place of a number.
    EXPECT_EQ(session.line.callerBaud, "14400");
    EXPECT_EQ(session.caller.userRecord, kCallerRecord);
    EXPECT_EQ(session.caller.userFirstName, "JANE");
    EXPECT_EQ(session.caller.userName, "JANE Q CALLER");
    EXPECT_EQ(session.caller.logonMinute, 690);
    EXPECT_EQ(session.time.minutesUsed, 15);
    EXPECT_EQ(session.keep.pcbByteLimit, 500 * 1024);
    EXPECT_EQ(session.time.minutesAllowed, 60);
    EXPECT_EQ(session.line.nodeNumber, 3);
    EXPECT_EQ(session.line.comPort, 2);
    EXPECT_EQ(session.keep.pcbUsersPath, "PCBUSERS");
    EXPECT_EQ(session.keep.pcbCallerLogPath, "CALLER.LOG");
    EXPECT_EQ(session.caller.userCity, "Springfield");
    EXPECT_EQ(session.caller.homePhone, "217-555-0101");
    EXPECT_EQ(session.caller.lastCallDate, "01-31-95");
    EXPECT_EQ(session.caller.expertMode, "N");
    EXPECT_EQ(session.caller.defaultProtocol, "Z");
    // The level comes from the caller's record in the user file. With no user record to read, it
    // stays 0, as the test without PCBOARD.DAT expects.
    EXPECT_EQ(session.caller.securityLevel, 110);
    EXPECT_EQ(session.caller.timesOn, 47);
    EXPECT_EQ(session.display.screenLength, 24);
    EXPECT_EQ(session.caller.totalDownloads, 34);
    EXPECT_EQ(session.keep.elapsedMinutes, 99);
    // The expiration date is held as yymmdd, unlike the mm-dd-yy of the last call. PcbDateNumber
    // takes this form when USERS.SYS needs the date as a day count.
    EXPECT_EQ(session.caller.expirationDate, "951231");

    // The changed session must reach disk as 42 minutes left and security 200, which the patched
    // copies below spell out byte by byte.
    ChangeBySysop(session);
    session.time.minutesUsed = 20;
    WritePcboardSys(session);
    std::string sys = PcboardSys();
    // Two flags of two characters stand side by side: the printer at 2, now on as "-1", and the
    // page bell at 4, now off as " 0". That is the reverse of what was read above.
    PutField(sys, 2, "-1 0");
    PutWord(sys, 54, 20);
    PutWord(sys, 109, 42);
    EXPECT_TRUE(SameBytes(Get("PCBOARD.SYS"), sys));
    std::string user = PcbUser();
    // The user file holds the security level in one byte. 200 is past the range of a signed char,
    // so the cast names the byte wanted.
    user[107] = static_cast<char>(200);
    EXPECT_EQ(Get("PCBUSERS"), PcbUsers(user)) << "only the caller's record changes";
}

TEST_F(PcboardFiles, PcboardSysUnchangedKeepsEveryByte) {
    PutPcboardFiles();
    Read("PCBOARD.SYS", ReadPcboardSys);
    // The word at 109 is written from minutesLeft, so it has to equal the 60 minutes allowed for
    // the file to come back unchanged.
    session.time.minutesLeft = session.time.minutesAllowed;
    WritePcboardSys(session);
    EXPECT_TRUE(SameBytes(Get("PCBOARD.SYS"), PcboardSys()));
    EXPECT_TRUE(SameBytes(Get("PCBUSERS"), PcbUsers()));
}

TEST_F(PcboardFiles, PcboardSysWithoutGraphicsOnPortZero) {
    // A patched copy replaces the good PCBOARD.SYS after the whole set is put. In the other order
    // PutPcboardFiles would overwrite it.
    std::string sys = PcboardSys();
    sys[11] = ' ';
    sys[125] = '0';
    PutPcboardFiles();
    Put("PCBOARD.SYS", sys);
    Read("PCBOARD.SYS", ReadPcboardSys);
    EXPECT_EQ(session.display.graphicsMode, "N");
    EXPECT_FALSE(session.display.colorGraphics);
    EXPECT_EQ(session.line.comPort, 0);
}

TEST_F(PcboardFiles, PcboardSysWithoutConnectSpeedEndsWithoutAMessage) {
    std::string sys = PcboardSys();
    // Five blanks fill the connect speed's whole field. The reader answers with ProgramEnd, not a
    // run-time error, so no GANTRY.ERR is left.
    PutField(sys, 18, "     ");
    PutPcboardFiles();
    Put("PCBOARD.SYS", sys);
    EXPECT_THROW(Read("PCBOARD.SYS", ReadPcboardSys), ProgramEnd);
    EXPECT_FALSE(harness.HasFile("GANTRY.ERR"));
}

TEST_F(PcboardFiles, DamagedPcboardFilesAreFaultsAtReaderFifty) {
    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, which is why the
        // fixture is handed in as an argument.
        void (*damage)(PcboardFiles&);
        int number;
    };
    // Each file is cut just below what the reader needs: 127 of 128 bytes, 118 where the good set
    // has 119, and six whole user records with a seventh one byte short. The last is a bad record
    // number, not an input past the end.
    const Case cases[] = {
        {"short PCBOARD.SYS",
         [](PcboardFiles& t) { t.Put("PCBOARD.SYS", PcboardSys().substr(0, 127)); },
         errors::kInputPastEnd},
        {"short PCBOARD.DAT", [](PcboardFiles& t) { t.Put("PCBOARD.DAT", PcboardDat(118)); },
         errors::kInputPastEnd},
        {"record past the user file",
         [](PcboardFiles& t) { t.Put("PCBUSERS", PcbUsers().substr(0, 6 * 400 + 399)); },
         errors::kBadRecordNumber},
    };
    for (const Case& c : cases) {
        // Each case starts from a new session and a whole set of files, which also repairs what
        // the case before damaged.
        harness.FreshSession();
        PutPcboardFiles();
        c.damage(*this);
        RunTimeError error = RaisedError([&] { Read("PCBOARD.SYS", ReadPcboardSys); });
        EXPECT_EQ(error.number, c.number) << c.what;
        // The line is the same 50 whichever of the three files is damaged; the error number tells
        // the kinds apart.
        EXPECT_EQ(error.line, 50) << c.what;
    }
}

// Hosts that are not PCBoard write PCBOARD.SYS (and USERS.SYS) for their doors, but keep no
// PCBOARD.DAT and no PCBoard user file: the call is played from the drop file, nothing is
// made in the user file's place, and the host's log says why.
TEST_F(PcboardFiles, WithoutPcboardDatOrUserFileTheCallPlaysFromPcboardSys) {
    struct Case {
        const char* what;
        void (*prepare)(PcboardFiles&);
        // Text the single notice must contain, so that the host's log names the file that was not
        // found.
        const char* said;
    };
    const Case cases[] = {
        {"no PCBOARD.DAT", [](PcboardFiles&) { DeleteFile("PCBOARD.DAT"); }, "PCBOARD.DAT"},
        {"no user file", [](PcboardFiles&) { DeleteFile("PCBUSERS"); }, "PCBUSERS"},
        {"PCBDAT names no file",
         [](PcboardFiles& t) { t.harness.platform.environment["PCBDAT"] = "main/PCBOARD.DAT"; },
         "main/PCBOARD.DAT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness.FreshSession();
        // Notices and environment are cleared by hand for each case: the count below must be
        // exactly one, and a PCBDAT set by one case must not steer another.
        harness.platform.notices.clear();
        harness.platform.environment.clear();
        PutPcboardFiles();
        c.prepare(*this);
        // The user file's state before the read, with "" standing for no file. The same expression
        // after the write shows that a missing file was not made and a present one was not
        // touched.
        const std::string users = harness.HasFile("PCBUSERS") ? Get("PCBUSERS") : "";
        Read("PCBOARD.SYS", ReadPcboardSys);
        EXPECT_EQ(session.caller.userName, "JANE Q CALLER");
        EXPECT_EQ(session.time.minutesAllowed, 60);
        EXPECT_EQ(session.caller.securityLevel, 0) << "the user record was not read";
        // This has to be an ASSERT, because the next line indexes the first notice.
        ASSERT_EQ(harness.platform.notices.size(), 1u);
        const std::string& said = harness.platform.notices[0];
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_NE(said.find("no PCBoard user record is updated"), std::string::npos) << said;

        session.time.minutesLeft = 42;
        session.caller.securityLevel = 256;  // no user record to hold it in one byte
        WritePcboardSys(session);
        std::string sys = PcboardSys();
        PutWord(sys, 109, 42);
        EXPECT_TRUE(SameBytes(Get("PCBOARD.SYS"), sys));
        EXPECT_EQ(harness.HasFile("PCBUSERS") ? Get("PCBUSERS") : "", users)
            << "the user file is neither made nor written";
    }
}

// The two files as a host that is not PCBoard writes them: PCBOARD.SYS of 144 bytes, and a
// USERS.SYS of version 1530 whose header gives 218 bytes after it, 258 in all.
TEST_F(PcboardFiles, UsersSysOfAHostWithoutPcboardDat) {
    Put("PCBOARD.SYS", HostPcboardSys());
    Put("USERS.SYS", HostUsersSys());
    Read("USERS.SYS", ReadUsersSys);
    EXPECT_EQ(session.keep.usersSysVersion, 1530);
    EXPECT_EQ(session.keep.usersSysRecord.size(), kHostUsersSysLength);
    EXPECT_EQ(session.caller.userName, "Sysop");
    EXPECT_EQ(session.caller.userCity, "Testville");
    EXPECT_EQ(session.caller.securityLevel, 90);
    EXPECT_EQ(session.caller.timesOn, 12);
    EXPECT_EQ(session.caller.userAlias, "") << "a record of 258 bytes holds no alias";
    EXPECT_EQ(session.line.callerBaud, "TELNE");
    // 1440 minutes is a whole day, 24 x 60.
    EXPECT_EQ(session.time.minutesAllowed, 1440);
    EXPECT_EQ(session.line.nodeNumber, 1);
    ASSERT_EQ(harness.platform.notices.size(), 1u);
    EXPECT_NE(harness.platform.notices[0].find("PCBOARD.DAT"), std::string::npos);

    ChangeBySysop(session);
    // The alias is set although the 258-byte record has no room for it, to show that the write
    // leaves it out and does not lengthen the file.
    session.caller.userAlias = "Boss";
    WriteUsersSys(session);
    std::string users = HostUsersSys();
    // Byte 39 is the last of the 40-byte header. It is expected to be 1 after a write even where
    // the sysop changed nothing, as in the record length test.
    users[39] = 1;
    PutField(users, 134, "12:00 ");
    // USERS.SYS has a word for the security level, where the PCBoard user file has a single byte.
    PutWord(users, 145, 200);
    EXPECT_TRUE(SameBytes(Get("USERS.SYS"), users))
        << "258 bytes back, the expiry as the host wrote it, no alias added";
    std::string sys = HostPcboardSys();
    PutField(sys, 2, "-1 0");
    PutWord(sys, 109, 42);
    EXPECT_TRUE(SameBytes(Get("PCBOARD.SYS"), sys)) << "its last 16 bytes kept";
    EXPECT_FALSE(harness.HasFile("PCBUSERS"));
}

TEST_F(PcboardFiles, UsersSysRecordIsAsLongAsItsHeaderSays) {
    struct Case {
        int sizeAfterHeader;
        // The record length is the 40-byte header plus the size it gives, held between 258 and
        // 285: 40 + 218 = 258 and 40 + 245 = 285, while 0 is raised to 258 and 400, which would
        // make 440, is cut to 285.
        size_t recordLength;
        const char* alias;
    } cases[] = {
        {218, 258, ""},  // no alias
        {245, 285, "Janie"},
        {0, 258, ""},         // too small for the fields every version has
        {400, 285, "Janie"},  // no more than the door knows is read, the rest kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeAfterHeader);
        harness.FreshSession();
        PutPcboardFiles();
        std::string file = UsersSys(1500);
        // The size stands in the header at offset 6. The file itself keeps its full length in
        // every case, so a short record leaves bytes behind it that the write must preserve.
        PutWord(file, 6, c.sizeAfterHeader);
        Put("USERS.SYS", file + kUsersSysTail);
        Read("USERS.SYS", ReadUsersSys);
        EXPECT_EQ(session.keep.usersSysRecord.size(), c.recordLength);
        EXPECT_EQ(session.caller.userAlias, c.alias);
        EXPECT_EQ(session.caller.userName, "JANE Q CALLER");

        session.time.minutesLeft = session.time.minutesAllowed;
        session.caller.userAlias = "Jay";
        WriteUsersSys(session);
        // The expected file starts from the one put, odd size included, so the header's size must
        // come back as it was found.
        std::string expected = file;
        expected[39] = 1;
        PutField(expected, 134, "12:00 ");
        // 35063 is the expiration date 951231 as a day count: 34698 + 334 + 31, the first row of
        // the PcbDateNumber table.
        PutWord(expected, 222, 35063);
        // The alias takes 26 characters from offset 259 and so ends exactly at 285. A 258-byte
        // record stops before it begins.
        if (c.recordLength == 285) PutField(expected, 259, Padded("Jay", 26));
        EXPECT_TRUE(SameBytes(Get("USERS.SYS"), expected + kUsersSysTail));
    }
}

TEST_F(PcboardFiles, SecurityAboveOneByteIsAFaultBeforeAnyFileIsWritten) {
    PutPcboardFiles();
    Read("PCBOARD.SYS", ReadPcboardSys);
    // 256 is the first value one byte cannot hold. The check has to come before either file is
    // written, or the drop file and the user record would disagree after the error.
    session.caller.securityLevel = 256;
    RunTimeError error = RaisedError([this] { WritePcboardSys(session); });
    EXPECT_EQ(error.number, errors::kOverflow);
    EXPECT_TRUE(SameBytes(Get("PCBOARD.SYS"), PcboardSys()));
    EXPECT_TRUE(SameBytes(Get("PCBUSERS"), PcbUsers()));
}

TEST_F(PcboardFiles, LowerCaseNamesAndPcbdatFromTheEnvironment) {
    Put("pcboard.sys", PcboardSys());
    Put("pcboard.dat", PcboardDat(119));
    Put("PCBUSERS", PcbUsers());
    Read("pcboard.sys", ReadPcboardSys);
    EXPECT_EQ(session.keep.pcbUsersPath, "PCBUSERS");

    harness.FreshSession();
    std::filesystem::create_directories("main");
    // FreshSession keeps the files on disk, so pcboard.sys is still there. The move leaves no
    // pcboard.dat in the door's directory, and only PCBDAT can lead to it.
    std::filesystem::rename("pcboard.dat", "main/pcb.dat");
    harness.platform.environment["PCBDAT"] = "main/pcb.dat";
    Read("pcboard.sys", ReadPcboardSys);
    EXPECT_EQ(session.caller.userCity, "Springfield");
}

TEST_F(PcboardFiles, UsersSysVersionsChooseTheRecordLayout) {
    // The two versions on either side of the change: from 1500 on the record holds an alias.
    for (int version : {1499, 1500}) {
        SCOPED_TRACE(version);
        harness.FreshSession();
        PutPcboardFiles();
        Put("USERS.SYS", UsersSys(version) + kUsersSysTail);
        Read("USERS.SYS", ReadUsersSys);
        EXPECT_EQ(session.dropFileKind, DropFileKind::kUsersSys);
        EXPECT_EQ(session.keep.usersSysVersion, version);
        EXPECT_EQ(session.line.callerBaud, "14400");
        EXPECT_EQ(session.caller.userName, "JANE Q CALLER");
        EXPECT_EQ(session.caller.userCity, "Springfield");
        EXPECT_EQ(session.caller.userPassword, "SECRET");
        // USERS.SYS says "Y" where the PCBoard user record says "N". The drop file wins, and the
        // write carries its value into the user file.
        EXPECT_EQ(session.caller.expertMode, "Y");
        EXPECT_EQ(session.caller.securityLevel, 110);
        EXPECT_EQ(session.caller.userComment, "Likes cards");
        EXPECT_EQ(session.caller.lastCallDate, "01-31-95");
        EXPECT_EQ(session.caller.expirationDate, "951231");
        EXPECT_EQ(session.caller.userAlias, version >= 1500 ? "Janie" : "");

        ChangeBySysop(session);
        session.time.timeAdjust = 5;
        session.caller.userAlias = "Jay";
        // One call updates three files: USERS.SYS, the caller's record in PCBUSERS, and
        // PCBOARD.SYS beside them. Each is compared below.
        WriteUsersSys(session);
        std::string users = UsersSys(version);
        users[39] = 1;
        PutField(users, 134, "12:00 ");
        PutWord(users, 145, 200);
        // The elapsed minutes go back with the session's time adjustment added: 99 + 5 = 104.
        PutWord(users, 220, 99 + 5);
        PutWord(users, 222, 35063);
        if (version >= 1500) PutField(users, 259, Padded("Jay", 26));
        EXPECT_TRUE(SameBytes(Get("USERS.SYS"), users + kUsersSysTail));

        std::string user = PcbUser();
        user[98] = 'Y';  // the expert mode USERS.SYS gave
        user[107] = static_cast<char>(200);
        EXPECT_TRUE(SameBytes(Get("PCBUSERS"), PcbUsers(user)));
        std::string sys = PcboardSys();
        PutField(sys, 2, "-1 0");
        // The minutes used are expected as 0 after a start from USERS.SYS, where reading
        // PCBOARD.SYS itself gives 15.
        PutWord(sys, 54, 0);
        PutWord(sys, 109, 42);
        EXPECT_TRUE(SameBytes(Get("PCBOARD.SYS"), sys));
    }
}

TEST_F(PcboardFiles, UsersSysWithoutPcboardSysEndsWithAMessage) {
    Put("USERS.SYS", UsersSys(1500));
    // -1 stays in place if nothing is thrown, so a read that wrongly succeeds fails the check
    // below.
    int exitCode = -1;
    try {
        Read("USERS.SYS", ReadUsersSys);
    } catch (const ProgramEnd& end) {
        exitCode = end.exitCode;
    }
    EXPECT_EQ(exitCode, kExitStartFailed);
    // The message is 25 characters long and must start exactly at offset 19 of its row.
    EXPECT_EQ(harness.platform.screen.RowText(19).substr(19, 25), "Error reading PCBOARD.SYS");
    EXPECT_NE(harness.platform.ErrorOutput().find("PCBOARD.SYS beside USERS.SYS"),
              std::string::npos);
    EXPECT_FALSE(harness.HasFile("GANTRY.ERR"));
}

TEST_F(PcboardFiles, ShortUsersSysIsAFault) {
    PutPcboardFiles();
    // 284 bytes is one short of the 285 a version 1500 record takes.
    Put("USERS.SYS", UsersSys(1500).substr(0, 284));
    RunTimeError error = RaisedError([&] { Read("USERS.SYS", ReadUsersSys); });
    EXPECT_EQ(error.number, errors::kInputPastEnd);
}

TEST(PcbDateNumber, DaysSince1900OnBothSidesOfTheLeapDay) {
    // 96 x 365.25 is exactly 35064, which already counts the leap day. January and February of a
    // leap year therefore come out one lower: 960229 is 35064 + 31 + 29 - 1 = 35123, and 960301 is
    // 35064 + 59 + 1 = 35124.
    struct Case {
        const char* yymmdd;
        int days;
    } cases[] = {
        {"951231", 34698 + 334 + 31},  // 95 x 365.25 = 34698.75, the remainder dropped
        {"950101", 34698 + 0 + 1},
        {"960101", 35064},  // 1996 is a leap year: 1 January is day 35064
        {"960115", 35078},
        {"960228", 35122},
        {"960229", 35123},
        {"960301", 35124},  // from March the formula counts the leap day itself
        {"961231", 35429},
        {"920228", 33661},
        {"920301", 33663},
        {"000115", 15},  // 1900 was no leap year
        {"000301", 59 + 1},
        {"000000", 0},  // no expiration
    };
    for (const Case& c : cases) EXPECT_EQ(PcbDateNumber(c.yymmdd), c.days) << c.yymmdd;
}

TEST(PcbDateNumber, EveryDayOfTheCenturyIsItsCountFrom1900) {
    using namespace std::chrono;
    // Day 0 is the last day of 1899, so that 1 January 1900 counts as 1.
    const sys_days dayZero = year_month_day{year{1899}, December, day{31}};
    // Stepping in whole days leaves month lengths and leap years to the calendar library, an
    // independent check on the formula. The range ends with 1999 because two year digits cannot
    // tell 2000 from 1900.
    for (sys_days date = year_month_day{year{1900}, January, day{1}};
         date <= sys_days{year_month_day{year{1999}, December, day{31}}}; date += days{1}) {
        const year_month_day ymd{date};
        char yymmdd[8];
        std::snprintf(yymmdd, sizeof yymmdd, "%02d%02u%02u", int{ymd.year()} % 100,
                      unsigned{ymd.month()}, unsigned{ymd.day()});
        // ASSERT stops at the first wrong day; a slip in the formula could otherwise report
        // thousands of the 36524 days.
        ASSERT_EQ(PcbDateNumber(yymmdd), (date - dayZero).count()) << yymmdd;
    }
}

}  // namespace
}  // namespace ruf
