// GTUSER.BBS: one line of blank-separated fields, read at start and never written back.
#include "dropfiles/gtuser.h"

#include <algorithm>
#include <array>

#include "dropfiles/dropfile_common.h"
#include "dropfiles/dropfile_read.h"
#include "dropfiles/line_table.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/run_time_error.h"
#include "session/session.h"

namespace ruf {

namespace {

// The security level is coded in the line's first character.
int32_t SecurityOfCode(char c) {
    if (c >= '0' && c <= '9') return 110 - c;
    if (c >= 'A' && c <= 'Z') return 117 - c;
    if (c >= 'a' && c <= 'z') return 123 - c;
    return 63;
}

// Fields 1 to 9 by the blanks that end them; the seventh field is a date that may hold a
// blank of its own in its first two characters. A line with too few fields ends early.
std::array<std::string, 10> SplitFields(const std::string& line) {
    std::array<size_t, 10> blank{};
    size_t from = 0;
    for (int k = 1; k <= 9; ++k) {
        blank[k] = line.find(' ', from);
        if (blank[k] == std::string::npos)
            throw RunTimeError{errors::kInputPastEnd, readers::kGtuserBbs};
        from = k == 6 ? blank[k] + 2 : blank[k] + 1;
    }
    std::array<std::string, 10> fields;
    fields[1] = line.substr(0, blank[1]);
    for (int k = 2; k <= 9; ++k)
        fields[k] = Trim(line.substr(blank[k - 1], blank[k] - blank[k - 1]));
    return fields;
}

}  // namespace

void ReadGtuserBbs(DoorSession& session) {
    session.dropFileKind = DropFileKind::kGtuserBbs;
    const std::string line = ReadDropFileLines(session, readers::kGtuserBbs, 1)[1];
    const std::array<std::string, 10> field = SplitFields(line);

    session.caller.securityLevel = SecurityOfCode(line[0]);
    session.caller.userFirstName = field[2];
    session.caller.userLastName = field[3] == ";" ? " " : field[3];
    session.caller.userName = session.caller.userFirstName + " " + session.caller.userLastName;
    if (line.find(" SY ") != std::string::npos) session.caller.userIsSysop = true;

    const std::string& speed = field[5];
    const size_t comma = speed.find(',');
    if (comma != std::string::npos) {
        session.line.portSpeed = speed.substr(0, comma);
        session.line.callerBaud = speed.substr(comma + 1);
    } else {
        session.line.callerBaud = speed;
    }
    if (speed.find("LOCAL") != std::string::npos) {
        session.line.callerBaud = "LOCAL";
        session.line.localMode = true;
    }
    if (field[6] == "ANSI") session.display.colorGraphics = true;
    session.caller.lastCallDate = field[7];

    SetLogonTime(session, line.substr(line.size() - 5));
    const LocalTime now = System().Now();
    int32_t minutesOn = now.hour * 60 + now.minute - session.caller.logonMinute;
    if (minutesOn < 0) minutesOn += 1440;  // logged on before midnight
    const int32_t limit = std::min(LongNumber(field[8], readers::kGtuserBbs),
                                   LongNumber(field[9], readers::kGtuserBbs));
    session.time.minutesAllowed = CheckedShort(int64_t{limit} - minutesOn, readers::kGtuserBbs);
    session.display.localDisplay = true;
}

}  // namespace ruf
