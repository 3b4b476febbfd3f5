/*
 * Moves the caller's data between the session and two fixed-length PCBoard records, field by field
 * at byte offsets counted from 0. Reading depends on order: TakePcboardSysFields gives the user
 * record number and ReadPcboardDat the path of the user file, and ReadPcbUserRecord needs both.
 * For writing, PcboardRecordsToWrite lays the session's values over copies of the records as read,
 * and WritePcboardRecords then stores them. An empty user record or user file path means that the
 * session runs without the PCBoard user file.
 */
#include "dropfiles/pcboard_records.h"

#include "dropfiles/dropfile_common.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/run_time_error.h"
#include "session/program_end.h"
#include "session/session.h"

namespace ruf {

namespace {

// Where the faults of the two PCBoard readers are reported.
int Location(DoorSession& session) {
    // A kind other than kPcboardSys counts as USERS.SYS, so dropFileKind must be set before this
    // is called.
    return session.dropFileKind == DropFileKind::kPcboardSys ? readers::kPcboardSys
                                                             : readers::kUsersSys;
}

// PCBOARD.SYS keeps its flags as the text of a number: "-1" for true.
// The record's flags are "-1" for yes and " 0" for no.
bool FlagField(const std::string& record, size_t offset) {
    // Compares both characters, so " 0", blanks or other text all read as false.
    return FieldText(record, offset, 2) == "-1";
}

void PutFlagField(std::string& record, size_t offset, bool flag) {
    PutText(record, offset, 2, flag ? "-1" : " 0");
}

// The user file keeps dates as yymmdd; the session as mm-dd-yy.
std::string DateOfYymmdd(const std::string& yymmdd) {
    // Mid counts from 1: "940315" has its month at 3, its day at 5 and its year at 1, which gives
    // "03-15-94".
    return Mid(yymmdd, 3, 2) + "-" + Mid(yymmdd, 5, 2) + "-" + Mid(yymmdd, 1, 2);
}

// The reverse of DateOfYymmdd: "03-15-94" has its year at 7, its month at 1 and its day at 4,
// which gives "940315".
std::string YymmddOfDate(const std::string& date) {
    return Mid(date, 7, 2) + Mid(date, 1, 2) + Mid(date, 4, 2);
}

// Said on standard error, for the host's log: the session goes on without the PCBoard user
// record, which is then neither read nor written back.
void PlayWithoutUserFile(DoorSession& session, const std::string& why) {
    const std::string dropFile =
        session.dropFileKind == DropFileKind::kPcboardSys ? "PCBOARD.SYS" : "USERS.SYS";
    System().Notice(why + "; playing from " + dropFile +
                    " alone, no PCBoard user record is updated");
}

// The record passed in is a copy of the one read, so bytes that no line here names go back
// unchanged. The offsets must stay the same as in ReadPcbUserRecord.
void PutUserRecordFields(DoorSession& session, std::string& user) {
    constexpr int kUnmarked = 0;
    user.resize(kPcbUserRecordLength, '\0');
    PutText(user, 25, 24, session.caller.userCity);
    PutText(user, 61, 13, session.caller.businessPhone);
    PutText(user, 74, 13, session.caller.homePhone);
    PutText(user, 87, 6, YymmddOfDate(session.caller.lastCallDate));
    PutText(user, 98, 1, session.caller.expertMode);
    PutText(user, 99, 1, session.caller.defaultProtocol);
    // This date and expirationDate are held in the session just as the record has them, so unlike
    // lastCallDate they go back without conversion.
    PutText(user, 101, 6, session.caller.lastScanDate);
    PutByte(user, 107, session.caller.securityLevel, kUnmarked);
    PutInt16(user, 108, session.caller.timesOn);
    PutByte(user, 110, session.display.screenLength, kUnmarked);
    PutInt16(user, 111, session.caller.totalUploads);
    PutInt16(user, 113, session.caller.totalDownloads);
    PutText(user, 123, 30, session.caller.userComment);
    PutText(user, 185, 6, session.caller.expirationDate);
}

}  // namespace

void ReadPcboardDat(DoorSession& session) {
    const int location = Location(session);
    const std::string path = Trim(session.dropFilePath);
    // A PCBDAT that is unset and one that is set but empty are treated alike: both fall back to
    // the file beside the drop file. There, 3 is the length of "SYS" and 9 that of "USERS.SYS".
    std::string datPath = System().GetEnv("PCBDAT").value_or("");
    if (datPath.empty())
        datPath = session.dropFileKind == DropFileKind::kPcboardSys
                      ? SiblingPath(path, 3, "DAT")
                      : SiblingPath(path, 9, "PCBOARD.DAT");
    // Cleared before the file is looked for, so the early return below leaves both empty;
    // ReadPcbUserRecord takes an empty user file path as its sign to do nothing.
    session.keep.pcbUsersPath.clear();
    session.keep.pcbCallerLogPath.clear();
    // Hosts that only write the PCBoard drop files for their doors have no PCBOARD.DAT.
    if (!FileExists(datPath)) {
        PlayWithoutUserFile(session, "there is no " + datPath);
        return;
    }
    std::vector<std::string> lines = AtLocation(location, [&] { return ReadTextLines(datPath); });
    if (lines.size() < 119) throw RunTimeError{errors::kInputPastEnd, location};
    session.keep.pcbUsersPath = Trim(lines[28]);
    session.keep.pcbCallerLogPath = Trim(lines[29]);
}

// session.keep.pcbSysRecord must already hold the record. The caller whose user record number is 1
// is taken to be the sysop.
void TakePcboardSysFields(DoorSession& session, bool asPcboardSys) {
    const std::string& record = session.keep.pcbSysRecord;
    session.display.localDisplay = FlagField(record, 0);
    session.console.printerOn = FlagField(record, 2);
    session.console.pageBell = FlagField(record, 4);
    session.console.callerAlarm = FlagField(record, 6);
    session.console.pcbExitFlag = Trim(FieldText(record, 8, 1));
    session.line.errorCorrecting = FlagField(record, 9);
    const bool graphics = FieldText(record, 11, 1) == "Y";
    session.display.graphicsMode = graphics ? "Y" : "N";
    session.display.colorGraphics = graphics;
    session.line.portSpeed = Trim(FieldText(record, 13, 5));
    session.line.callerBaud = UpperCase(Trim(FieldText(record, 18, 5)));
    session.caller.userRecord = FieldInt16(record, 23);
    session.caller.userIsSysop = session.caller.userRecord == 1;
    session.caller.userFirstName = Trim(FieldText(record, 25, 15));
    session.caller.logonMinute = FieldInt16(record, 52);
    session.caller.logonTime = FieldText(record, 56, 5);
    // The record counts in units of 1024 bytes: 100 becomes 102400. Even the largest 16-bit value,
    // 32767, gives 33553408, which fits the 32-bit product.
    session.keep.pcbByteLimit = int32_t{FieldInt16(record, 63)} * 1024;
    session.caller.conferenceNumber = FieldText(record, 65, 1);
    session.time.minutesAllowed = FieldInt16(record, 109);
    session.line.nodeNumber = FieldByte(record, 111);
    // A single character is read, so a port digit is at most 9 and the cast loses nothing.
    session.line.comPort = static_cast<int16_t>(LeadingNumber(FieldText(record, 125, 1)));
    if (asPcboardSys) {
        session.caller.userPassword = Trim(FieldText(record, 40, 12));
        session.time.minutesUsed = FieldInt16(record, 54);
        session.caller.userName = Trim(FieldText(record, 84, 25));
    }
    // The BBS's way of saying there is no call to serve.
    if (session.line.callerBaud.empty()) throw ProgramEnd{0};
}

void ReadPcbUserRecord(DoorSession& session, bool asPcboardSys, int location) {
    // Filled again only after the record has been read in full, so an early return or a fault
    // leaves it empty, and the writers then leave the user file alone.
    session.keep.pcbUserRecord.clear();
    if (session.keep.pcbUsersPath.empty()) return;  // no PCBOARD.DAT, already said
    // A record beyond the end of the user file is a fault: the record would be read as zeros
    // and, at exit, written back past the end of the BBS's user file.
    const std::string path = OpenablePath(session.keep.pcbUsersPath);
    if (!FileExists(path)) {
        PlayWithoutUserFile(session, "the user file " + path + " named in PCBOARD.DAT is missing");
        return;
    }
    std::string record = AtLocation(location, [&] {
        RecordFile users(path, kPcbUserRecordLength);
        // Records are numbered from 1. A user file with no records has a count of 0, so every
        // number is refused.
        if (session.caller.userRecord < 1 || session.caller.userRecord > users.RecordCount())
            throw RunTimeError{errors::kBadRecordNumber, location};
        return users.Read(session.caller.userRecord);
    });
    session.keep.pcbUserRecord = record;
    session.caller.lastCallDate = DateOfYymmdd(Trim(FieldText(record, 87, 6)));
    session.caller.lastScanDate = FieldText(record, 101, 6);
    session.caller.expirationDate = FieldText(record, 185, 6);
    if (!asPcboardSys) return;
    session.caller.userCity = Trim(FieldText(record, 25, 24));
    session.caller.businessPhone = Trim(FieldText(record, 61, 13));
    session.caller.homePhone = Trim(FieldText(record, 74, 13));
    session.caller.expertMode = FieldText(record, 98, 1);
    session.caller.defaultProtocol = FieldText(record, 99, 1);
    session.caller.securityLevel = FieldByte(record, 107);
    session.caller.timesOn = FieldInt16(record, 108);
    session.display.screenLength = FieldByte(record, 110);
    session.caller.totalUploads = FieldInt16(record, 111);
    session.caller.totalDownloads = FieldInt16(record, 113);
    session.caller.userComment = FieldText(record, 123, 30);
    session.keep.elapsedMinutes = FieldInt16(record, 183);
}

// The session's kept records stay as they were read, since the values are put into copies.
PcboardRecords PcboardRecordsToWrite(DoorSession& session, bool asPcboardSys) {
    PcboardRecords records{.pcbSys = session.keep.pcbSysRecord,
                           .pcbUser = session.keep.pcbUserRecord};
    // An empty user record must stay empty: PutUserRecordFields would stretch it to 400 bytes, and
    // WritePcboardRecords would then store it.
    if (!records.pcbUser.empty()) PutUserRecordFields(session, records.pcbUser);

    std::string& sys = records.pcbSys;
    // Brings the record to exactly 128 bytes, with blanks at the end of a short one, so that every
    // offset used below exists.
    sys.resize(kPcboardSysLength, ' ');
    PutFlagField(sys, 0, session.display.localDisplay);
    PutFlagField(sys, 2, session.console.printerOn);
    PutFlagField(sys, 4, session.console.pageBell);
    PutFlagField(sys, 6, session.console.callerAlarm);
    PutText(sys, 8, 1, session.console.pcbExitFlag);
    PutText(sys, 11, 1, session.display.graphicsMode);
    PutInt16(sys, 54, session.time.minutesUsed);
    // Back to units of 1024: 102400 gives 100. The division drops a remainder, so 102399 gives 99.
    PutInt16(sys, 63, session.keep.pcbByteLimit / 1024);
    // The place that gave minutesAllowed on reading goes back with minutesLeft.
    PutInt16(sys, 109, session.time.minutesLeft);
    if (asPcboardSys) PutText(sys, 80, 4, Trim(FieldText(sys, 80, 4)));
    return records;
}

void WritePcboardRecords(DoorSession& session, const PcboardRecords& records,
                         const std::string& pcboardSysPath) {
    if (!records.pcbUser.empty()) {
        RecordFile users(OpenablePath(session.keep.pcbUsersPath), kPcbUserRecordLength);
        // userRecord must still be the number ReadPcbUserRecord checked, or another caller's
        // record would be overwritten. A fault here comes before PCBOARD.SYS is touched.
        users.Write(session.caller.userRecord, records.pcbUser);
    }
    ReplaceFileHead(pcboardSysPath, records.pcbSys);
}

}  // namespace ruf
