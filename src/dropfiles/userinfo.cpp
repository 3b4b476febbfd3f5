// USERINFO.DAT: 19 lines, read after the DOOR.SYS beside it and written back alone.
#include "dropfiles/userinfo.h"

#include <array>

#include "dropfiles/dropfile_common.h"
#include "dropfiles/dropfile_read.h"
#include "dropfiles/dropfile_write.h"
#include "dropfiles/line_table.h"
#include "platform/files.h"
#include "session/session.h"

namespace ruf {

namespace {

using S = DoorSession;

// Reading and writing both go through this table, so a changed rule alters both directions at
// once. The numbers count the file's lines from 1.
constexpr std::array kUserinfoLines{
    Text(1, Field<&S::caller, &CallerFacts::userName>),
    Text(2, Field<&S::line, &CallerLineFacts::callerBaud>),
    Kept(3),
    Kept(4),
    YesNo(5, Field<&S::line, &CallerLineFacts::errorCorrecting>),
    Kept(6),  // the logon time leads it
    Kept(7),
    Minutes(8),
    Kept(9),
    Kept(10),
    Kept(11),
    Kept(12),
    Kept(13),
    Kept(14),
    Kept(15),
    Kept(16),
    Kept(17),
    Kept(18),
    Kept(19),
};
// A table that fails the order check stops the build.
static_assert(LinesInOrder(kUserinfoLines));

constexpr TextFormat kUserinfo{.kind = DropFileKind::kUserinfoDat,
                               .readerNumber = readers::kUserinfoDat,
                               .rules = kUserinfoLines};

}  // namespace

void ReadUserinfoDat(DoorSession& session) {
    const std::vector<std::string> lines = ReadTextFormat(session, kUserinfo);
    // The index follows the table's line numbers, so lines[6] is the line of Kept(6). At most five
    // characters are taken: a line starting "18:30" gives that time, and a shorter one is used
    // whole.
    SetLogonTime(session, Trim(lines[6].substr(0, 5)));
}

void WriteUserinfoDat(DoorSession& session) {
    WriteTextFormat(session, kUserinfo);
}

}  // namespace ruf
