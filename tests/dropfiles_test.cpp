// The text drop files read and written back, each from a fixture, and a missing drop file
// of every kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dropfiles/callinfo.h"
#include "dropfiles/door32.h"
#include "dropfiles/doorsys.h"
#include "dropfiles/dorinfo.h"
#include "dropfiles/dropfile_read.h"
#include "dropfiles/gtuser.h"
#include "dropfiles/pcboard.h"
#include "dropfiles/sfdoors.h"
#include "dropfiles/tribbs.h"
#include "dropfiles/userinfo.h"
#include "dropfiles/userssys.h"
#include "platform/files.h"
#include "platform/run_time_error.h"
#include "session/program_end.h"
#include "session/session.h"
#include "support/dropfile_fixture.h"
#include "support/file_text.h"
#include "support/forked_child.h"
#include "support/raised_error.h"

namespace ruf {
namespace {

using test::RaisedError;

std::string Fixture(const std::string& name) {
    return test::TestData("dropfiles/" + name);
}

// Lines joined with CR LF after each, as the door writes them.
std::string CrLf(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The lines of a text file, split at LF with the CR dropped.
std::vector<std::string> Lines(const std::string& text) {
    // A line end at the close of the text adds no empty line, so the size of the result is the
    // number of lines in the file. Only one CR is dropped from each line; blanks stay, which lets
    // tests compare them.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

using test::ChangeBySysop;
using test::DropFiles;
using test::InTemporaryDirectory;

// ---- The text formats, each from a fixture ----------------------------------------------

void ExpectDoorSys(const DoorSession& session) {
    // Run on the fixture with CR LF and again with LF alone, so nothing checked here may depend on
    // the line ends. The same holds for the other functions of this kind.
    EXPECT_EQ(session.dropFileKind, DropFileKind::kDoorSys);
    EXPECT_EQ(session.line.comPortText, "COM2:");
    EXPECT_EQ(session.line.comPort, 2);
    EXPECT_FALSE(session.line.localMode);
    EXPECT_EQ(session.line.callerBaud, "19200");
    EXPECT_EQ(session.line.dataBits, 8);
    EXPECT_EQ(session.line.nodeNumber, 3);
    EXPECT_EQ(session.line.portSpeed, "38400");
    EXPECT_TRUE(session.display.localDisplay);
    EXPECT_FALSE(session.console.printerOn);
    EXPECT_TRUE(session.console.pageBell);
    EXPECT_EQ(session.caller.userName, "JANE Q CALLER");
    EXPECT_EQ(session.caller.userCity, "Springfield, IL");
    EXPECT_EQ(session.caller.securityLevel, 110);
    EXPECT_EQ(session.caller.timesOn, 47);
    EXPECT_EQ(session.caller.lastCallDate, "01-31-95");
    EXPECT_EQ(session.time.minutesAllowed, 60);
    EXPECT_TRUE(session.display.colorGraphics);
    EXPECT_EQ(session.display.screenLength, 24);
    EXPECT_EQ(session.caller.userRecord, 7);
    EXPECT_FALSE(session.caller.userIsSysop);
    EXPECT_EQ(session.caller.totalDownloads, 34);
    EXPECT_EQ(session.caller.userAlias, "Janie");
    EXPECT_TRUE(session.line.errorCorrecting);
    EXPECT_EQ(session.caller.logonTime, "11:45");
    EXPECT_EQ(session.caller.logonMinute, 11 * 60 + 45);
}

void ExpectCallinfoBbs(const DoorSession& session) {
    EXPECT_EQ(session.dropFileKind, DropFileKind::kCallinfoBbs);
    EXPECT_EQ(session.caller.userName, "JOHN DOE");
    EXPECT_EQ(session.line.callerBaud, "9600");
    EXPECT_FALSE(session.line.localMode);
    EXPECT_EQ(session.caller.securityLevel, 50);
    EXPECT_EQ(session.time.minutesAllowed, 45);
    EXPECT_TRUE(session.display.colorGraphics);
    EXPECT_EQ(session.caller.userRecord, 12);
    EXPECT_EQ(session.time.minutesUsed, 5);
    EXPECT_EQ(session.caller.logonTime, "10:30");
    // 10:30 is 10 * 60 + 30 minutes after midnight.
    EXPECT_EQ(session.caller.logonMinute, 630);
    EXPECT_EQ(session.caller.lastCallDate, "01-20-95");
    EXPECT_EQ(session.caller.timesOn, 33);
    EXPECT_EQ(session.line.comPort, 1);
    EXPECT_EQ(session.line.portSpeed, "38400");
    EXPECT_TRUE(session.line.errorCorrecting);
    EXPECT_EQ(session.line.nodeNumber, 2);
    EXPECT_TRUE(session.display.localDisplay);
}

// DORINFO has no port speed of its own, so the connect speed serves for both. The node comes from
// the digit in the file name, and the call count, last call date and logon time are defaults.
void ExpectDorinfoDef(const DoorSession& session) {
    EXPECT_EQ(session.dropFileKind, DropFileKind::kDorinfoDef);
    EXPECT_EQ(session.caller.dropBbsName, "RUF TEST BBS");
    EXPECT_EQ(session.line.comPort, 2);
    EXPECT_FALSE(session.line.localMode);
    EXPECT_EQ(session.line.callerBaud, "14400");
    EXPECT_EQ(session.line.portSpeed, "14400");
    EXPECT_EQ(session.caller.userName, "MARY SMITH");
    EXPECT_TRUE(session.display.colorGraphics);
    EXPECT_EQ(session.caller.securityLevel, 75);
    EXPECT_EQ(session.time.minutesAllowed, 30);
    EXPECT_EQ(session.line.nodeNumber, 1);
    EXPECT_FALSE(session.caller.userIsSysop);
    EXPECT_EQ(session.caller.timesOn, 1);
    EXPECT_EQ(session.caller.lastCallDate, "01-01-80");
    EXPECT_EQ(session.caller.logonTime, "12:00");
}

void ExpectSfdoorsDat(const DoorSession& session) {
    EXPECT_EQ(session.dropFileKind, DropFileKind::kSfdoorsDat);
    EXPECT_EQ(session.caller.userRecord, 5);
    EXPECT_EQ(session.caller.userName, "BOB JONES");
    EXPECT_EQ(session.caller.userFirstName, "BOB");
    EXPECT_EQ(session.line.callerBaud, "9600");
    EXPECT_EQ(session.line.comPort, 1);
    EXPECT_EQ(session.time.minutesAllowed, 50);
    EXPECT_TRUE(session.display.ansiDetected);
    EXPECT_EQ(session.caller.securityLevel, 30);
    // 34200 seconds are 9 hours and 30 minutes. The text form has no leading zero, unlike the
    // 08:15 that USERINFO.DAT supplies.
    EXPECT_EQ(session.keep.logonSeconds, 34200);
    EXPECT_EQ(session.caller.logonTime, "9:30");
    EXPECT_EQ(session.caller.logonMinute, 720) << "the logon minute stays the door's start";
    EXPECT_TRUE(session.line.errorCorrecting);
    EXPECT_EQ(session.line.nodeNumber, 2);
    EXPECT_EQ(session.caller.userCity, "Dallas, TX");
    EXPECT_EQ(session.caller.lastCallDate, "01-15-95");
}

void ExpectTribbsSys(const DoorSession& session) {
    EXPECT_EQ(session.dropFileKind, DropFileKind::kTribbsSys);
    EXPECT_TRUE(session.caller.userIsSysop);
    EXPECT_EQ(session.caller.userFirstName, "SAM");
    EXPECT_EQ(session.caller.securityLevel, 255);
    EXPECT_TRUE(session.display.ansiDetected);
    EXPECT_EQ(session.time.minutesAllowed, 120);
    EXPECT_EQ(session.line.nodeNumber, 4);
    EXPECT_EQ(session.line.comPort, 3);
    EXPECT_EQ(session.line.callerBaud, "28800");
    // The format has two speeds, the caller's and the port's, and they must not be swapped.
    EXPECT_EQ(session.line.portSpeed, "57600");
    EXPECT_TRUE(session.line.errorCorrecting);
    EXPECT_EQ(session.caller.dropBbsName, "TRI BBS");
    EXPECT_EQ(session.sysopFirstName, "Sam");
    EXPECT_EQ(session.sysopLastName, "Sysop");
}

// The order matters: USERINFO.DAT lacks fields that DOOR.SYS fills, and where both have a value
// the later read must win. The path is set before each read, and ends on USERINFO.DAT, so that a
// later write goes there and leaves DOOR.SYS alone.
void ReadUserinfoBesideDoorSys(DoorSession& session) {
    session.dropFilePath = "DOOR.SYS";
    ReadDoorSys(session);
    session.dropFilePath = "USERINFO.DAT";
    ReadUserinfoDat(session);
}

// The name, speed and logon time differ from those in the DOOR.SYS fixture, JANE Q CALLER, 19200
// and 11:45, so they show that the second read replaced the first.
void ExpectUserinfoDat(const DoorSession& session) {
    EXPECT_EQ(session.dropFileKind, DropFileKind::kUserinfoDat);
    EXPECT_EQ(session.caller.userName, "ANN USER");
    EXPECT_EQ(session.line.callerBaud, "2400");
    EXPECT_TRUE(session.line.errorCorrecting);
    EXPECT_EQ(session.caller.logonTime, "08:15");
    EXPECT_EQ(session.caller.logonMinute, 495);
    EXPECT_EQ(session.time.minutesAllowed, 25);
    EXPECT_EQ(session.caller.userCity, "Springfield, IL") << "from the DOOR.SYS beside it";
    EXPECT_EQ(session.line.comPort, 2);
}

// One row of the table that drives the TextFormats tests: a reader, its writer and the checks for
// what was read.
struct TextFormatCase {
    const char* file;
    void (*read)(DoorSession& session);  // reads the drop file named file
    void (*write)(DoorSession& session);
    void (*expectRead)(const DoorSession& session);
    const char* beside = nullptr;  // a file read with it and never written
};

// A new row needs a fixture of the same name and a second one ending in ".out", which holds the
// file as it should stand after the sysop's changes. File names must differ even without their
// dot, as the test names are made from them.
const TextFormatCase kTextFormats[] = {
    {"DOOR.SYS", ReadDoorSys, WriteDoorSys, ExpectDoorSys},
    {"CALLINFO.BBS", ReadCallinfoBbs, WriteCallinfoBbs, ExpectCallinfoBbs},
    {"DORINFO1.DEF", ReadDorinfoDef, WriteDorinfoDef, ExpectDorinfoDef},
    {"SFDOORS.DAT", ReadSfdoorsDat, WriteSfdoorsDat, ExpectSfdoorsDat},
    {"TRIBBS.SYS", ReadTribbsSys, WriteTribbsSys, ExpectTribbsSys},
    {"USERINFO.DAT", ReadUserinfoBesideDoorSys, WriteUserinfoDat, ExpectUserinfoDat, "DOOR.SYS"},
};

// Every test below runs once for each row of the table. The temporary directory comes from the
// second base, so the files put and written do not touch the fixtures.
class TextFormats : public ::testing::TestWithParam<TextFormatCase>, public InTemporaryDirectory {
  protected:
    // Puts the files in place before the read, including the one read beside the main file, and
    // points the session at the main file. The writers take their target from the session, so the
    // path has to stay set until the write.
    void ReadFixture() {
        const TextFormatCase& c = GetParam();
        Put(c.file, Fixture(c.file));
        if (c.beside != nullptr) Put(c.beside, Fixture(c.beside));
        session.dropFilePath = c.file;
        c.read(session);
    }
    // Guards the file that was only read: a writer that followed the wrong path would change it.
    void ExpectBesideUntouched() {
        const TextFormatCase& c = GetParam();
        if (c.beside != nullptr) {
            EXPECT_EQ(Get(c.beside), Fixture(c.beside));
        }
    }
};

TEST_P(TextFormats, ReadsTheCallerAndWritesBackTheSysopsChanges) {
    ReadFixture();
    GetParam().expectRead(session);
    // The changes are made to the session alone; only the write that follows brings them into the
    // file.
    ChangeBySysop(session);
    GetParam().write(session);
    EXPECT_EQ(Get(GetParam().file), Fixture(std::string(GetParam().file) + ".out"));
    ExpectBesideUntouched();
}

TEST_P(TextFormats, UnchangedIsWrittenBackByteForByte) {
    ReadFixture();
    // The writer puts the minutes left where the minutes allowed were read. They have to be equal
    // here, or the time line would differ from the fixture.
    session.time.minutesLeft = session.time.minutesAllowed;
    GetParam().write(session);
    EXPECT_EQ(Get(GetParam().file), Fixture(GetParam().file));
    ExpectBesideUntouched();
}

// A host that writes LF-only lines reads them back: it gets LF-only lines again.
TEST_P(TextFormats, LfOnlyLinesAreWrittenBackLfOnly) {
    const TextFormatCase& c = GetParam();
    // Takes its text by value, so the fixture passed in is not changed.
    auto lfOnly = [](std::string text) {
        std::erase(text, '\r');
        return text;
    };
    Put(c.file, lfOnly(Fixture(c.file)));
    // The file beside it keeps its CR LF, so the written file must follow the line ends of the
    // drop file and not those of the last or first file read.
    if (c.beside != nullptr) Put(c.beside, Fixture(c.beside));
    session.dropFilePath = c.file;
    c.read(session);
    c.expectRead(session);
    ChangeBySysop(session);
    c.write(session);
    EXPECT_EQ(Get(c.file), lfOnly(Fixture(std::string(c.file) + ".out")));
    ExpectBesideUntouched();
}

TEST_P(TextFormats, LinesPastTheFormatComeBackAsTheyWere) {
    const TextFormatCase& c = GetParam();
    // Has blanks at both ends, an empty line and a number past the signed 32-bit range. Trimming,
    // skipping empty lines or reading the number would each change the result.
    const std::string past = "  a host's own line  \r\n\r\n4294967295\r\n";
    Put(c.file, Fixture(c.file) + past);
    if (c.beside != nullptr) Put(c.beside, Fixture(c.beside));
    session.dropFilePath = c.file;
    c.read(session);
    session.time.minutesLeft = session.time.minutesAllowed;
    c.write(session);
    EXPECT_EQ(Get(c.file), Fixture(c.file) + past);
}

INSTANTIATE_TEST_SUITE_P(EachFormat, TextFormats, ::testing::ValuesIn(kTextFormats),
                         [](const auto& info) {
                             // googletest allows no dot in a test name, so DOOR.SYS becomes
                             // DOORSYS.
                             std::string name = info.param.file;
                             name.erase(name.find('.'), 1);
                             return name;
                         });

// A line the door does not interpret goes back as it was, whatever it holds: hosts write
// numbers there that fit no field of ours ("no limit", credits past 32 bits).
TEST_F(DropFiles, KeptLinesHoldAnything) {
    // The line number counts from 1. The values would each be lost in a conversion: -2147483649 is
    // one below the 32-bit minimum, "0040000" would lose its zeros, and "n/a" is no number at all.
    struct Case {
        const char* file;
        void (*read)(DoorSession& session);
        void (*write)(DoorSession& session);
        int line;
        const char* text;
    } cases[] = {
        {"CALLINFO.BBS", ReadCallinfoBbs, WriteCallinfoBbs, 14, "4294967295"},
        {"CALLINFO.BBS", ReadCallinfoBbs, WriteCallinfoBbs, 16, "18014398509481983"},
        {"CALLINFO.BBS", ReadCallinfoBbs, WriteCallinfoBbs, 13, "-2147483649"},
        {"SFDOORS.DAT", ReadSfdoorsDat, WriteSfdoorsDat, 25, "4294967295"},
        {"SFDOORS.DAT", ReadSfdoorsDat, WriteSfdoorsDat, 27, "5460869120"},
        {"SFDOORS.DAT", ReadSfdoorsDat, WriteSfdoorsDat, 14, "0040000"},
        {"DOOR.SYS", ReadDoorSys, WriteDoorSys, 31, "4294967295"},
        {"DOOR.SYS", ReadDoorSys, WriteDoorSys, 42, "12.5 minutes"},
        {"DOOR.SYS", ReadDoorSys, WriteDoorSys, 52, "99999"},
        {"USERINFO.DAT", ReadUserinfoDat, WriteUserinfoDat, 10, "70000"},
        {"USERINFO.DAT", ReadUserinfoDat, WriteUserinfoDat, 18, "n/a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " line " + std::to_string(c.line));
        harness.FreshSession();
        std::vector<std::string> lines = Lines(Fixture(c.file));
        // at() throws if a fixture has fewer lines than the case names, where plain indexing would
        // write outside the vector.
        lines.at(static_cast<size_t>(c.line - 1)) = c.text;
        std::string file;
        for (const std::string& line : lines) file += line + "\r\n";
        Put(c.file, file);
        Read(c.file, c.read);
        // Keeps the time line as read, so that the line under test is the one place where a
        // difference could arise.
        session.time.minutesLeft = session.time.minutesAllowed;
        c.write(session);
        EXPECT_EQ(Get(c.file), file);
    }
}

// The files a default Synchronet writes (LF line ends), read and written back: every line
// comes back as it was.
TEST_F(DropFiles, FilesOfAHostThatIsNotTheirsComeBack) {
    struct Case {
        const char* file;
        void (*read)(DoorSession& session);
        void (*write)(DoorSession& session);
    } cases[] = {
        {"CALLINFO.BBS", ReadCallinfoBbs, WriteCallinfoBbs},
        {"SFDOORS.DAT", ReadSfdoorsDat, WriteSfdoorsDat},
        {"TRIBBS.SYS", ReadTribbsSys, WriteTribbsSys},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        harness.FreshSession();
        const std::string host = Fixture(std::string("synchronet/") + c.file);
        Put(c.file, host);
        Read(c.file, c.read);
        EXPECT_EQ(session.caller.userName, "Sysop");
        EXPECT_EQ(session.caller.securityLevel, 90);
        EXPECT_EQ(session.time.minutesAllowed, 1440);
        session.time.minutesLeft = session.time.minutesAllowed;
        c.write(session);
        // Compared line by line, so a CR or a missing line end at the close of the file does not
        // count here; the line ends are checked by the LF-only test.
        EXPECT_EQ(Lines(Get(c.file)), Lines(host));
    }
}

// ---- Names -------------------------------------------------------------------------------

// A name with control characters would act on every terminal it reaches (another caller's
// too, through the bulletins) and go raw into the game's files: the door holds it printable,
// while the BBS gets its own bytes back.
TEST_F(DropFiles, ControlCharactersInNamesBecomeQuestionMarks) {
    // Holds two escape characters and a bell. Each becomes one "?", so the text keeps its length
    // and the harmless rest of every sequence stays readable.
    const std::string evil = "Evil \x1b[2J \x1b]0;OWNED \a";
    const std::string shown = "Evil ?[2J ?]0;OWNED ?";
    std::vector<std::string> lines = Lines(Fixture("DOOR.SYS"));
    lines[9] = evil;
    lines[10] = "Town\x7f \x82";  // the city is only written back
    std::string file;
    for (const std::string& line : lines) file += line + "\r\n";
    Put("DOOR.SYS", file);
    Read("DOOR.SYS", ReadDoorSys);
    // Works on the session after the read. The writer must therefore take the name from the line
    // as read, or the BBS would get the question marks back.
    MakeCallerNamesPrintable(session);
    EXPECT_EQ(session.caller.userName, shown);
    session.time.minutesLeft = session.time.minutesAllowed;
    WriteDoorSys(session);
    EXPECT_EQ(Get("DOOR.SYS"), file);

    harness.FreshSession();
    // The last name is two literals because "\x1bEE" in one would be read as a single, longer
    // hexadecimal escape. The tab in the first name is a control character too and is expected to
    // become "?".
    Put("DORINFO1.DEF", CrLf({"BBS", "ED", "SYSOP", "COM1", "2400 BAUD,N,8,1", "0", "AN\tN\x8e",
                              "L\x1b"
                              "EE",
                              "Here", "1", " 20", " 30"}));
    Read("DORINFO1.DEF", ReadDorinfoDef);
    MakeCallerNamesPrintable(session);
    EXPECT_EQ(session.caller.userFirstName, "AN?N\x8e") << "PC characters 128-255 stay";
    EXPECT_EQ(session.caller.userLastName, "L?EE");
    // The full name must be printable as well as its two parts, since it is held separately.
    EXPECT_EQ(session.caller.userName, "AN?N\x8e L?EE");
}

// ---- DOOR.SYS -------------------------------------------------------------------------

TEST_F(DropFiles, DoorSysPortLineDecidesLocalOrRemote) {
    // Ports 1 to 15 are remote. "local", COM0: and COM16: give port 0 and a local session,
    // although COM16: keeps its text.
    struct Case {
        std::string line1;
        std::string portText;
        int port;
        bool localMode;
        std::string baud;
    };
    for (const Case& c :
         {Case{"local", "COM0:", 0, 1, "LOCAL"}, Case{"COM16:", "COM16:", 0, 1, "LOCAL"},
          Case{"COM0:", "COM0:", 0, 1, "LOCAL"}, Case{"COM2:", "COM2:", 2, 0, "14400"},
          Case{"COM15:", "COM15:", 15, 0, "14400"}}) {
        harness.FreshSession();
        // Two lines are enough for the reader. The writer still produces all 52, with those the
        // file lacked filled in or left empty.
        Put("DOOR.SYS", CrLf({c.line1, "14400"}));
        Read("DOOR.SYS", ReadDoorSys);
        EXPECT_EQ(session.line.comPortText, c.portText) << c.line1;
        EXPECT_EQ(session.line.comPort, c.port) << c.line1;
        EXPECT_EQ(session.line.localMode, c.localMode) << c.line1;
        EXPECT_EQ(session.line.callerBaud, c.baud) << c.line1;
        WriteDoorSys(session);
        std::vector<std::string> written = Lines(Get("DOOR.SYS"));
        ASSERT_EQ(written.size(), 52u);
        // The port line is written from the session, so "local" comes back as COM0:. The speed
        // line beside it comes from the file, so the LOCAL shown in the session never reaches the
        // BBS.
        EXPECT_EQ(written[0], c.portText) << c.line1;
        EXPECT_EQ(written[1], "14400") << "the speed line is kept as read";
    }
}

TEST_F(DropFiles, DoorSysAsLinuxBbsesWriteIt) {
    // LF line ends, blanks around the text, a short file, a lower-case name and a slashed
    // date: what is missing reads empty, and the logon time is taken from the clock.
    Put("door.sys",
        "  COM1:  \n 2400\n8\n1\n2400\n y \nN\nN\nN\n  Joe Caller \nTown\n\n\npw\n 20 \n5\n"
        "01/31/95\n\n30\nrip\n");
    Read("door.sys", ReadDoorSys);
    EXPECT_EQ(session.line.comPort, 1);
    EXPECT_EQ(session.line.callerBaud, "2400");
    EXPECT_FALSE(session.display.localDisplay) << "a lower-case y is not yes";
    EXPECT_EQ(session.caller.userName, "Joe Caller");
    EXPECT_EQ(session.caller.securityLevel, 20);
    EXPECT_EQ(session.caller.lastCallDate, "01-31-95");
    EXPECT_EQ(session.display.graphicsMode, "RIP");
    EXPECT_TRUE(session.display.colorGraphics);
    // The screen length lies past the end of this 20-line file; its empty line reads as 0.
    EXPECT_EQ(session.display.screenLength, 0);
    EXPECT_EQ(session.caller.logonTime, "12:00");
    EXPECT_EQ(session.caller.logonMinute, 720);

    // Differs from the 30 that was read, so the check of the time line below shows that the
    // minutes left were written.
    session.time.minutesLeft = 25;
    WriteDoorSys(session);
    std::string written = Get("door.sys");
    EXPECT_FALSE(harness.HasFile("DOOR.SYS")) << "the file is written under its own name";
    std::vector<std::string> lines = Lines(written);
    ASSERT_EQ(lines.size(), 52u);
    // Lines the door interprets go back in its own form: the slashes become dashes, "rip" becomes
    // "RIP" and the logon time taken from the clock is filled in.
    EXPECT_EQ(lines[16], "01-31-95");
    EXPECT_EQ(lines[18], "25");
    EXPECT_EQ(lines[19], "RIP");
    EXPECT_EQ(lines[43], "12:00");
    EXPECT_EQ(lines[51], "") << "a kept line the file lacked comes back empty";
    EXPECT_EQ(written.find('\r'), std::string::npos) << "lines end in LF, as the host's did";
}

TEST_F(DropFiles, DoorSysWithoutALastCallDateWritesNoneBack) {
    // No "--" made of a date the BBS never gave.
    Put("DOOR.SYS", CrLf({"COM1:", "2400", "8", "1", "2400", "Y", "N", "N", "N", "A", "B", "", "",
                          "", "20", "5"}));
    Read("DOOR.SYS", ReadDoorSys);
    EXPECT_EQ(session.caller.lastCallDate, "");
    WriteDoorSys(session);
    EXPECT_EQ(Lines(Get("DOOR.SYS")).at(16), "");
}

TEST_F(DropFiles, DoorSysNumberTooLargeForItsFieldIsAnOverflow) {
    // 40000 calls do not fit the 16-bit count; 40000 as a 32-bit security level does.
    Put("DOOR.SYS", CrLf({"COM1:", "2400", "8", "1", "2400", "Y", "N", "N", "N", "A", "B", "", "",
                          "", "40000", "40000"}));
    RunTimeError error = RaisedError([&] { Read("DOOR.SYS", ReadDoorSys); });
    // The count ends at 32767. The reader raises an error here where a plain conversion would
    // leave a negative number of calls.
    EXPECT_EQ(error.number, errors::kOverflow);
    EXPECT_EQ(error.line, 30);
    EXPECT_EQ(session.caller.securityLevel, 40000);
}

// The new contents have to be complete in a file of their own before they take the place of the
// old one. Written directly over DOOR.SYS, the data would break off at the limit and the BBS would
// be left with half a file.
TEST_F(DropFiles, AWriteThatFailsLeavesTheBbsFileWhole) {
    Put("DOOR.SYS", Fixture("DOOR.SYS"));
    Read("DOOR.SYS", ReadDoorSys);
    ChangeBySysop(session);
    // Taken after the read and before the write, so an extra name afterwards can only come from
    // the failed write.
    const std::set<std::string> before = test::EntryNames(".");
    // Under a file-size limit too small for the new file, as `ulimit -f` sets one.
    pid_t writer =
        test::ForkChild([this] { return RaisedError([this] { WriteDoorSys(session); }).number; },
                        {.fileSizeLimit = Fixture("DOOR.SYS").size() / 2});
    // The limit applies to a whole process, so the write runs in a child, and the tests that
    // follow keep their own limits. The child hands back the number of the error it raised.
    EXPECT_EQ(test::WaitChild(writer), errors::kDiskFull);
    EXPECT_EQ(Get("DOOR.SYS"), Fixture("DOOR.SYS"));
    EXPECT_EQ(test::EntryNames("."), before) << "the temporary is gone";
}

// ---- CALLINFO.BBS ----------------------------------------------------------------------

// A CALLINFO.BBS with the given speed line and as many lines as given (at least 29).
std::string Callinfo(const std::string& speed, int lines) {
    std::vector<std::string> text(static_cast<size_t>(lines), "");
    text[1] = speed;
    text[28] = "COM1";
    std::string file;
    for (const std::string& line : text) file += line + "\r\n";
    return file;
}

TEST_F(DropFiles, CallinfoSpeedCodesBothWays) {
    // The codes are not in order of speed: 0 is 2400, 1 is 300, 2 is 1200, 3 is 9600 and 4 is
    // 19200, while 5 is a local session. Anything else, such as 38400, is taken as the speed
    // itself.
    struct Case {
        std::string code;
        std::string baud;
        bool localMode;
    };
    for (const Case& c :
         {Case{"0", "2400", 0}, Case{"1", "300", 0}, Case{"2", "1200", 0}, Case{"3", "9600", 0},
          Case{"4", "19200", 0}, Case{"5", "LOCAL", 1}, Case{"38400", "38400", 0}}) {
        harness.FreshSession();
        Put("CALLINFO.BBS", Callinfo(c.code, 36));
        Read("CALLINFO.BBS", ReadCallinfoBbs);
        EXPECT_EQ(session.line.callerBaud, c.baud) << c.code;
        EXPECT_EQ(session.line.localMode, c.localMode) << c.code;
        WriteCallinfoBbs(session);
        // The code goes back and not the speed it stands for, so 3 must not return as 9600.
        EXPECT_EQ(Lines(Get("CALLINFO.BBS"))[1], c.code);
    }
}

TEST_F(DropFiles, CallinfoOfThirtyLinesKeepsPortSpeedAndTakesNodeOne) {
    Put("CALLINFO.BBS", Callinfo("3", 30));
    session.line.portSpeed = "57600";
    Read("CALLINFO.BBS", ReadCallinfoBbs);
    EXPECT_EQ(session.line.portSpeed, "57600");
    EXPECT_EQ(session.line.nodeNumber, 1);
    WriteCallinfoBbs(session);
    std::vector<std::string> lines = Lines(Get("CALLINFO.BBS"));
    ASSERT_EQ(lines.size(), 36u);
    EXPECT_EQ(lines[30], "57600");
    EXPECT_EQ(lines[31], "");
    EXPECT_EQ(lines[34], "1");
}

TEST_F(DropFiles, CallinfoLocalLineOrBadPortMakesTheSessionLocal) {
    std::string file = Callinfo("3", 36);
    // replace() changes the string in place and returns it, so the edited text is what is put in
    // the file.
    Put("CALLINFO.BBS", file.replace(file.find("COM1"), 4, "COM0"));
    Read("CALLINFO.BBS", ReadCallinfoBbs);
    // Speed code 3 alone would mean 9600, but port 0 overrules it and the session becomes local.
    EXPECT_EQ(session.line.callerBaud, "LOCAL");
    EXPECT_TRUE(session.line.localMode);
    EXPECT_EQ(session.line.comPort, 0);
}

// ---- DORINFOx.DEF -----------------------------------------------------------------------

TEST_F(DropFiles, DorinfoNodeComesFromTheFileName) {
    // The character before the dot counts, with A as 10: F is 10 + 5 = 15 and Z is 10 + 25 = 35.
    // Without one the node is 1, even in a directory named node2, whose digit must not be taken
    // for the node.
    struct Case {
        std::string path;
        int node;
    };
    std::filesystem::create_directories("node2");
    // Nodes 10-35 are named by a letter, in either case.
    for (const Case& c : {Case{"DORINFO1.DEF", 1}, Case{"dorinfo3.def", 3}, Case{"DORINFO.DEF", 1},
                          Case{"node2/DORINFO.DEF", 1}, Case{"node2/DORINFO9.DEF", 9},
                          Case{"DORINFOA.DEF", 10}, Case{"dorinfof.def", 15},
                          Case{"node2/DORINFOZ.DEF", 35}, Case{"node2/dorinfoa.def", 10}}) {
        harness.FreshSession();
        Put(c.path, Fixture("DORINFO1.DEF"));
        Read(c.path, ReadDorinfoDef);
        EXPECT_EQ(session.line.nodeNumber, c.node) << c.path;
    }
}

TEST_F(DropFiles, DorinfoConnectSpeedIsTheSpeedLinesFirstWord) {
    struct Case {
        std::string speedLine;
        // The speed ends at the first blank, or at the end of the line if there is none.
        std::string speed;
    } cases[] = {{"19200 BAUD,N,8,1", "19200"}, {"38400", "38400"}};
    for (const Case& c : cases) {
        harness.FreshSession();
        const std::string file = CrLf({"BBS", "ED", "SYSOP", "COM1", c.speedLine, "0", "ANN", "LEE",
                                       "Here", "1", " 20", " 30"});
        Put("DORINFO1.DEF", file);
        Read("DORINFO1.DEF", ReadDorinfoDef);
        EXPECT_EQ(session.line.callerBaud, c.speed) << c.speedLine;
        EXPECT_EQ(session.line.portSpeed, c.speed) << c.speedLine;
        // Matches the " 30" on the last line, so the whole file can be compared.
        session.time.minutesLeft = 30;
        WriteDorinfoDef(session);
        EXPECT_EQ(Get("DORINFO1.DEF"), file) << "the speed line goes back as it was";
    }
}

TEST_F(DropFiles, DorinfoComZeroIsTheSysopAtTheConsoleAndTwelveLinesStayTwelve) {
    Put("DORINFO1.DEF", CrLf({"BBS", "ED", "SYSOP", "COM0", "0 BAUD,N,8,1", "0", "ED", "SYSOP",
                              "Here", "0", "255", "90"}));
    Read("DORINFO1.DEF", ReadDorinfoDef);
    EXPECT_TRUE(session.line.localMode);
    EXPECT_EQ(session.line.comPort, 0);
    EXPECT_TRUE(session.caller.userIsSysop);
    EXPECT_EQ(session.line.callerBaud, "LOCAL");
    EXPECT_EQ(session.line.portSpeed, "LOCAL");
    EXPECT_FALSE(session.display.colorGraphics);
    // Time that has run out is written as it is and not raised to 0. Numbers keep the place of the
    // sign: 255 goes out with a blank in front, although it was read without one, and -5 has its
    // minus there.
    session.time.minutesLeft = -5;
    WriteDorinfoDef(session);
    EXPECT_EQ(Get("DORINFO1.DEF"), CrLf({"BBS", "ED", "SYSOP", "COM0", "0 BAUD,N,8,1", "0", "ED",
                                         "SYSOP", "Here", "0", " 255", "-5"}));
}

// ---- SFDOORS.DAT and TRIBBS.SYS ---------------------------------------------------------

TEST_F(DropFiles, SfdoorsLocalSpeedAndLogonSeconds) {
    std::vector<std::string> lines = Lines(Fixture("SFDOORS.DAT"));
    lines[4] = "0";
    // 32759 seconds. The display text keeps only hours and minutes, without leading zeros, hence
    // "9:5"; the line written must still hold the 59 seconds, so it cannot be rebuilt from that
    // text.
    lines[14] = std::to_string(9 * 3600 + 5 * 60 + 59);
    lines.pop_back();  // 32 lines: the optional last one is missing
    std::string file;
    for (const std::string& line : lines) file += line + "\n";
    Put("SFDOORS.DAT", file);
    Read("SFDOORS.DAT", ReadSfdoorsDat);
    EXPECT_EQ(session.line.callerBaud, "LOCAL");
    EXPECT_EQ(session.caller.logonTime, "9:5");
    session.time.minutesLeft = session.time.minutesAllowed;
    WriteSfdoorsDat(session);
    std::vector<std::string> written = Lines(Get("SFDOORS.DAT"));
    // Equal to the 32 lines put in: the speed goes back as 0 and not as LOCAL, and the writer adds
    // no 33rd line that the host did not send.
    EXPECT_EQ(written, lines);
}

TEST_F(DropFiles, TribbsOfNineteenLinesAndLocalSpeeds) {
    std::vector<std::string> lines = Lines(Fixture("TRIBBS.SYS"));
    lines[12] = "0";
    lines[13] = "0";
    std::string file;
    // Blanks around the 18 lines of the format are trimmed for reading, and do not come back when
    // the file is written.
    for (const std::string& line : lines) file += "  " + line + "  \r\n";
    Put("tribbs.sys", file + " the caller's alias \r\n");
    Read("tribbs.sys", ReadTribbsSys);
    EXPECT_EQ(session.line.callerBaud, "LOCAL");
    EXPECT_EQ(session.line.portSpeed, "LOCAL");
    EXPECT_EQ(session.caller.userName, "SAM SYSOP");
    session.time.minutesLeft = session.time.minutesAllowed;
    WriteTribbsSys(session);
    // The extra line keeps its blanks, unlike the lines before it, because the door does not
    // interpret it.
    lines.push_back(" the caller's alias ");
    EXPECT_EQ(Lines(Get("tribbs.sys")), lines) << "the 19th line comes back as it was";
}

// ---- GTUSER.BBS -------------------------------------------------------------------------

TEST_F(DropFiles, GtuserReadsItsOneLine) {
    Put("GTUSER.BBS", Fixture("GTUSER.BBS"));
    Read("GTUSER.BBS", ReadGtuserBbs);
    EXPECT_EQ(session.dropFileKind, DropFileKind::kGtuserBbs);
    EXPECT_EQ(session.caller.securityLevel, 52);
    EXPECT_EQ(session.caller.userName, "JOHN  ") << "a last name of ; is a blank";
    EXPECT_TRUE(session.caller.userIsSysop);
    EXPECT_EQ(session.line.portSpeed, "38400");
    EXPECT_EQ(session.line.callerBaud, "9600");
    EXPECT_TRUE(session.display.colorGraphics);
    // The date keeps its slashes here, whereas the DOOR.SYS reader turns them into dashes.
    EXPECT_EQ(session.caller.lastCallDate, "01/01/95");
    EXPECT_EQ(session.caller.logonTime, "11:30");
    EXPECT_EQ(session.time.minutesAllowed, 60 - 30)
        << "the smaller limit less the time since logon";
    EXPECT_TRUE(session.display.localDisplay);
}

TEST_F(DropFiles, GtuserSecurityFromTheFirstCharacter) {
    struct Case {
        char code;
        int security;
    };
    // The code is looked up among the digits, the capitals and then the small letters, and its
    // place, counted from 1, is taken from 63. "0" is first and gives 62, "A" is eleventh and
    // gives 52, "z" is last and gives 1. A character not in the row counts as place 0 and gives
    // 63.
    for (const Case& c : {Case{'0', 62}, Case{'9', 53}, Case{'A', 52}, Case{'Z', 27}, Case{'a', 26},
                          Case{'z', 1}, Case{'#', 63}}) {
        harness.FreshSession();
        Put("GTUSER.BBS", std::string(1, c.code) + " ANN LEE X LOCAL TTY 01/01/95 60 60 11:59\n");
        Read("GTUSER.BBS", ReadGtuserBbs);
        EXPECT_EQ(session.caller.securityLevel, c.security) << c.code;
        EXPECT_EQ(session.caller.userName, "ANN LEE");
        EXPECT_EQ(session.line.callerBaud, "LOCAL");
        EXPECT_TRUE(session.line.localMode);
        EXPECT_FALSE(session.display.colorGraphics);
    }
}

TEST_F(DropFiles, GtuserLogonBeforeMidnightAndShortLines) {
    // The clock has to be set before the read, since the time used is worked out against it. From
    // 23:50 to 0:10 is 10 - 1430 = -1420 minutes, and a day of 1440 added makes 20. They come off
    // the smaller limit, 60.
    harness.platform.SetStart(LocalTime{1995, 1, 16, 0, 10, 0});
    Put("GTUSER.BBS", "A ANN LEE X 2400 ANSI 01/01/95 90 60 23:50\n");
    Read("GTUSER.BBS", ReadGtuserBbs);
    EXPECT_EQ(session.time.minutesAllowed, 60 - 20);

    // Ends after the first limit, eight words where ten are needed. The reader raises an error and
    // does not go on with an empty logon time.
    Put("GTUSER.BBS", "A ANN LEE X 2400 ANSI 01/01/95 90\n");
    RunTimeError error = RaisedError([&] { Read("GTUSER.BBS", ReadGtuserBbs); });
    EXPECT_EQ(error.number, errors::kInputPastEnd);
    EXPECT_EQ(error.line, 45);
}

// ---- Missing drop files -----------------------------------------------------------------

TEST_F(DropFiles, MissingDropFileIsReportedWithTheReaderNumber) {
    // The number is the one each reader reports as its location, which tells the sysop which
    // format was being read. USERS.SYS reports 0.
    struct Case {
        const char* name;
        void (*reader)(DoorSession& session);
        int number;
    };
    for (const Case& c :
         {Case{"DOOR.SYS", ReadDoorSys, 30}, Case{"CALLINFO.BBS", ReadCallinfoBbs, 20},
          Case{"DORINFO2.DEF", ReadDorinfoDef, 40}, Case{"SFDOORS.DAT", ReadSfdoorsDat, 120},
          Case{"USERINFO.DAT", ReadUserinfoDat, 75}, Case{"GTUSER.BBS", ReadGtuserBbs, 45},
          Case{"TRIBBS.SYS", ReadTribbsSys, 73}, Case{"PCBOARD.SYS", ReadPcboardSys, 50},
          Case{"USERS.SYS", ReadUsersSys, 0}, Case{"door32.sys", ReadDoor32Sys, 32}}) {
        harness.FreshSession();
        // Reports are added to the log, so without this a line from an earlier reader would still
        // be there to search.
        DeleteFile("GANTRY.ERR");
        EXPECT_THROW(Read(c.name, c.reader), ProgramEnd) << c.name;
        // The blank after the number keeps a longer one from matching, as 300 would for 30. Error
        // 53 is the missing file.
        EXPECT_NE(Get("GANTRY.ERR").find("ERROR #  53  in Line " + std::to_string(c.number) + " "),
                  std::string::npos)
            << c.name << ": " << Get("GANTRY.ERR");
        EXPECT_TRUE(session.display.localDisplay) << "the error is shown on the local screen";
        EXPECT_FALSE(harness.HasFile(c.name)) << "nothing is created in its place";
    }
}

}  // namespace
}  // namespace ruf
