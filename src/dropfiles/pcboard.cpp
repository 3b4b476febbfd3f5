// PCBOARD.SYS: the BBS's 128-byte record, with the caller's record of the PCBoard user file.
#include "dropfiles/pcboard.h"

#include "dropfiles/dropfile_common.h"
#include "dropfiles/dropfile_read.h"
#include "dropfiles/pcboard_records.h"
#include "session/session.h"

namespace ruf {

void ReadPcboardSys(DoorSession& session) {
    session.dropFileKind = DropFileKind::kPcboardSys;
    CheckDropFile(session, session.dropFilePath, readers::kPcboardSys);
    session.keep.pcbSysRecord =
        ReadFileHead(session.dropFilePath, kPcboardSysLength, readers::kPcboardSys);
    TakePcboardSysFields(session, true);
    ReadPcboardDat(session);
    ReadPcbUserRecord(session, true, readers::kPcboardSys);
}

void WritePcboardSys(DoorSession& session) {
    WritePcboardRecords(session, PcboardRecordsToWrite(session, true), session.dropFilePath);
}

}  // namespace ruf
