// USERS.SYS: the caller's record for third-party doors, beside a PCBOARD.SYS that is read
// and written back with it; version 1500 and later say in the header how long the record is,
// and a record long enough holds the caller's alias.
#include "dropfiles/userssys.h"

#include <algorithm>
#include <array>

#include "dropfiles/dropfile_common.h"
#include "dropfiles/dropfile_read.h"
#include "dropfiles/pcboard_records.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "screen/display.h"
#include "session/program_end.h"
#include "session/session.h"

namespace ruf {

namespace {

constexpr size_t kHeaderLength = 40;
constexpr size_t kRecordLength = 258;     // the header and the fields every version has
constexpr size_t kRecordLengthV15 = 285;  // and the alias after them
constexpr int16_t kFirstVersion15 = 1500;
constexpr int kLocation = readers::kUsersSys;

std::string PcboardSysBeside(DoorSession& session) {
    return SiblingPath(session.dropFilePath, 9, "PCBOARD.SYS");
}

void TakeUsersSysFields(DoorSession& session) {
    const std::string& record = session.keep.usersSysRecord;
    session.caller.userName = FieldName(record, 40, 26);
    session.caller.userCity = FieldName(record, 66, 25);
    session.caller.userPassword = FieldName(record, 91, 13);
    session.caller.businessPhone = Trim(FieldText(record, 104, 14));
    session.caller.homePhone = Trim(FieldText(record, 118, 14));
    session.caller.expertMode.assign(1, FieldByte(record, 140) == 1 ? 'Y' : 'N');
    session.caller.defaultProtocol = FieldText(record, 141, 1);
    session.caller.securityLevel = FieldInt16(record, 145);
    session.caller.timesOn = FieldInt16(record, 147);
    session.display.screenLength = FieldByte(record, 149);
    session.caller.totalUploads = FieldInt16(record, 150);
    session.caller.totalDownloads = FieldInt16(record, 152);
    session.caller.userComment = FieldName(record, 158, 31);
    session.keep.elapsedMinutes = FieldInt16(record, 220);
}

// The record as read with the door's fields in it, as long as it was read: bytes the file
// never had are not added.
std::string UsersSysRecordToWrite(DoorSession& session) {
    std::string record = session.keep.usersSysRecord;
    PutByte(record, 39, 1, kLocation);
    PutText(record, 134, 6, ClockText());
    PutText(record, 141, 1, session.caller.defaultProtocol);
    PutInt16(record, 145, session.caller.securityLevel);
    PutByte(record, 149, session.display.screenLength, kLocation);
    PutInt16(record, 150, session.caller.totalUploads);
    PutInt16(record, 152, session.caller.totalDownloads);
    PutInt16(
        record, 220,
        CheckedShort(int64_t{session.keep.elapsedMinutes} + session.time.timeAdjust, kLocation));
    // The expiration date comes from the PCBoard user record; without one the host's stays.
    if (!session.keep.pcbUserRecord.empty())
        PutInt16(record, 222, PcbDateNumber(session.caller.expirationDate));
    if (record.size() >= kRecordLengthV15) PutText(record, 259, 26, session.caller.userAlias);
    return record;
}

// Version 1500 and later give the size of the record after the header at offset 6: 218
// bytes from a host that keeps no alias there, 245 with the alias. The door reads no more
// than the alias's end, and a size too small for the common fields counts as theirs.
size_t RecordLengthOfHeader(const std::string& header) {
    const size_t fixed = static_cast<uint16_t>(FieldInt16(header, 6));
    return std::clamp(kHeaderLength + fixed, kRecordLength, kRecordLengthV15);
}

}  // namespace

uint16_t PcbDateNumber(const std::string& yymmdd) {
    static constexpr std::array<int32_t, 12> kDaysBefore{0,   31,  59,  90,  120, 151,
                                                         181, 212, 243, 273, 304, 334};
    const auto part = [&](size_t start) {
        return static_cast<int32_t>(LeadingNumber(Mid(yymmdd, start, 2)));
    };
    const int32_t years = part(1);
    const int32_t month = part(3);
    const int32_t day = part(5);
    // A month outside 1-12 ("000000", no expiration) adds no days.
    const int32_t daysBefore = month >= 1 && month <= 12 ? kDaysBefore[month - 1] : 0;
    // years x 365.25 already counts a leap year's 29 February from its 1 January: the
    // days of January and February come one early there (1900 was no leap year).
    const bool beforeLeapDay = years % 4 == 0 && years != 0 && (month == 1 || month == 2);
    return static_cast<uint16_t>(
        (years * 36525 / 100 + daysBefore + day - (beforeLeapDay ? 1 : 0)) & 0xFFFF);
}

void ReadUsersSys(DoorSession& session) {
    session.dropFileKind = DropFileKind::kUsersSys;
    CheckDropFile(session, session.dropFilePath, kLocation);
    const std::string pcboardSys = PcboardSysBeside(session);
    if (FileSize(pcboardSys) < static_cast<int64_t>(kPcboardSysLength)) {
        ShowDropFileError(session, "Error reading PCBOARD.SYS");
        System().Notice("the PCBOARD.SYS beside USERS.SYS is missing or too short: " + pcboardSys);
        throw ProgramEnd{kExitStartFailed};
    }
    session.keep.pcbSysRecord = ReadFileHead(pcboardSys, kPcboardSysLength, kLocation);
    TakePcboardSysFields(session, false);
    ReadPcboardDat(session);
    ReadPcbUserRecord(session, false, kLocation);

    session.keep.usersSysRecord = ReadFileHead(session.dropFilePath, kRecordLength, kLocation);
    session.keep.usersSysVersion = FieldInt16(session.keep.usersSysRecord, 0);
    if (session.keep.usersSysVersion >= kFirstVersion15) {
        ReadUsersSysV15(session);
        return;
    }
    TakeUsersSysFields(session);
}

void ReadUsersSysV15(DoorSession& session) {
    const size_t length = RecordLengthOfHeader(session.keep.usersSysRecord);
    session.keep.usersSysRecord = ReadFileHead(session.dropFilePath, length, kLocation);
    TakeUsersSysFields(session);
    const std::string& record = session.keep.usersSysRecord;
    session.caller.userAlias = length >= kRecordLengthV15 && FieldText(record, 258, 1) != "0"
                                   ? FieldName(record, 259, 26)
                                   : "";
}

void WriteUsersSys(DoorSession& session) {
    // Every record is made, and checked, before the first file is touched.
    const PcboardRecords pcboard = PcboardRecordsToWrite(session, false);
    const std::string users = UsersSysRecordToWrite(session);
    WritePcboardRecords(session, pcboard, PcboardSysBeside(session));
    ReplaceFileHead(session.dropFilePath, users);
}

}  // namespace ruf
