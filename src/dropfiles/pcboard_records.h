// The two PCBoard records both PCBoard kinds read and write back: PCBOARD.SYS (128 bytes)
// and the caller's record in the PCBoard user file (400 bytes), found through PCBOARD.DAT.
#pragma once

#include <cstddef>
#include <string>

namespace ruf {

struct DoorSession;

constexpr size_t kPcboardSysLength = 128;
constexpr size_t kPcbUserRecordLength = 400;

// The fields of session.keep.pcbSysRecord; PCBOARD.SYS itself also gives the password, the
// minutes used and the caller's name, which USERS.SYS gives in its own way. A record whose
// connect speed is empty ends the program at once, without a message.
void TakePcboardSysFields(DoorSession& session, bool asPcboardSys);
// Reads the caller's record userRecord of the user file named in PCBOARD.DAT into
// session.keep.pcbUserRecord; the dates always, the other fields when asPcboardSys. Without
// PCBOARD.DAT or the user file (hosts that only write the drop files) the record stays
// empty, the session plays from the drop files alone, and standard error says so.
void ReadPcbUserRecord(DoorSession& session, bool asPcboardSys, int location);

// Both records as they will be written, so that a value that does not fit is reported before
// any file is touched.
struct PcboardRecords {
    std::string pcbSys;
    std::string pcbUser;
};
PcboardRecords PcboardRecordsToWrite(DoorSession& session, bool asPcboardSys);
// The user record (when one was read) in one piece at its place in the user file, then
// PCBOARD.SYS.
void WritePcboardRecords(DoorSession& session, const PcboardRecords& records,
                         const std::string& pcboardSysPath);

// PCBOARD.DAT beside the drop file (or named by PCBDAT): the user file and caller log paths;
// both empty, and a line on standard error, when there is none.
void ReadPcboardDat(DoorSession& session);

}  // namespace ruf
