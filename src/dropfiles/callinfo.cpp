// CALLINFO.BBS: 36 lines; the connect speed is written as a one-digit code.
#include "dropfiles/callinfo.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "dropfiles/dropfile_common.h"
#include "dropfiles/dropfile_read.h"
#include "dropfiles/dropfile_write.h"
#include "dropfiles/line_table.h"
#include "platform/files.h"
#include "session/session.h"

namespace ruf {

namespace {

using S = DoorSession;

// One row pairs the digit the file holds with the speed text the session uses; both directions
// search the same rows, so a new speed needs one entry only.
struct SpeedCode {
    std::string_view code;
    std::string_view speed;
};
constexpr std::array<SpeedCode, 6> kSpeedCodes{{
    {"0", "2400"},
    {"1", "300"},
    {"2", "1200"},
    {"3", "9600"},
    {"4", "19200"},
    {"5", "LOCAL"},
}};

std::string SpeedOfCode(const std::string& code) {
    for (const SpeedCode& entry : kSpeedCodes)
        if (entry.code == code) return std::string(entry.speed);
    return code;
}

// The way back for writing: "19200" gives "4". A speed without a code, such as "38400", is
// returned as it stands.
std::string CodeOfSpeed(const std::string& speed) {
    for (const SpeedCode& entry : kSpeedCodes)
        if (entry.speed == speed) return std::string(entry.code);
    return speed;
}

// Declared ahead of its body because kCallinfo below stores its address.
std::string CallinfoLine(DoorSession& session, int line);

// Each row ties a line number to a session field, or marks it Kept or ByFormat. The ByFormat rows,
// 2 and 31, have no field here: ReadCallinfoBbs interprets them and CallinfoLine supplies their
// text.
constexpr std::array kCallinfoLines{
    Text(1, Field<&S::caller, &CallerFacts::userName>),
    ByFormat(2),  // the speed code
    Text(3, Field<&S::caller, &CallerFacts::userCity>),
    Long(4, Field<&S::caller, &CallerFacts::securityLevel>),
    Minutes(5),
    Text(6, Field<&S::display, &DisplayState::graphicsMode>),
    Text(7, Field<&S::caller, &CallerFacts::userPassword>),
    Short(8, Field<&S::caller, &CallerFacts::userRecord>),
    Short(9, Field<&S::time, &TimeAccounting::minutesUsed>),
    Kept(10),
    Kept(11),  // the logon time leads it
    Kept(12),  // conferences
    Kept(13),  // download counts and limits: "4294967295" for none, credits past 32 bits
    Kept(14),
    Kept(15),
    Kept(16),
    Text(17, Field<&S::caller, &CallerFacts::homePhone>),
    Kept(18),  // the last call's date leads it
    Text(19, Field<&S::caller, &CallerFacts::expertMode>),
    Text(20, Field<&S::caller, &CallerFacts::defaultProtocol>),
    Text(21, Field<&S::caller, &CallerFacts::lastScanDate>),
    Short(22, Field<&S::caller, &CallerFacts::timesOn>),
    Short(23, Field<&S::display, &DisplayState::screenLength>),
    Kept(24),
    Long(25, Field<&S::caller, &CallerFacts::totalUploads>),
    Long(26, Field<&S::caller, &CallerFacts::totalDownloads>),
    Kept(27),
    Kept(28),  // "LOCAL" for a caller at the console
    Text(29, Field<&S::line, &CallerLineFacts::comPortText>),
    Text(30, Field<&S::caller, &CallerFacts::userBirthDate>),
    ByFormat(31),  // the port speed, when the file gives one
    Kept(32),
    Kept(33),  // the error-correcting protocol
    Kept(34),
    Short(35, Field<&S::line, &CallerLineFacts::nodeNumber>),
    Kept(36),
};
static_assert(LinesInOrder(kCallinfoLines));

constexpr TextFormat kCallinfo{.kind = DropFileKind::kCallinfoBbs,
                               .readerNumber = readers::kCallinfoBbs,
                               .rules = kCallinfoLines,
                               .formatLine = CallinfoLine};

// Every line but 2 gets the port speed, which fits while 31 is the only other ByFormat row; a
// further one needs its own branch.
std::string CallinfoLine(DoorSession& session, int line) {
    return line == 2 ? CodeOfSpeed(session.line.callerBaud) : session.line.portSpeed;
}

}  // namespace

void ReadCallinfoBbs(DoorSession& session) {
    // Fills the fields named in the table and returns the raw lines, indexed by line number, for
    // those that need more work below.
    const std::vector<std::string> lines = ReadTextFormat(session, kCallinfo);
    session.line.callerBaud = SpeedOfCode(lines[2]);
    // DoorStart later works out localMode afresh from callerBaud, so the text "LOCAL" has to stay
    // in callerBaud for this to last.
    if (session.line.callerBaud == "LOCAL") session.line.localMode = true;
    session.display.colorGraphics = session.display.graphicsMode == "COLOR";
    session.caller.userIsSysop = session.caller.userRecord == 1;
    // Only the first five characters are the time, such as "18:30"; on a shorter or empty line
    // substr simply takes what there is.
    SetLogonTime(session, Trim(lines[11].substr(0, 5)));
    std::string date = lines[18].substr(0, 8);
    // The session holds dates with dashes: "12/31/95" becomes "12-31-95".
    std::replace(date.begin(), date.end(), '/', '-');
    session.caller.lastCallDate = date;
    if (UpperCase(lines[28]) == "LOCAL") {
        session.line.callerBaud = "LOCAL";
        session.line.localMode = true;
    }
    if (!PortFromText(session)) MakeSessionLocal(session);
    // Done after the port is settled, so a speed given in the file has the last word; a blank line
    // leaves portSpeed alone.
    if (!lines[31].empty()) session.line.portSpeed = lines[31];
    if (lines[33].find("MNP") != std::string::npos) session.line.errorCorrecting = true;
    // Node numbers start at 1: a blank line gives 1, and "0" or a negative number is raised to 1.
    session.line.nodeNumber =
        lines[35].empty() ? int16_t{1} : std::max<int16_t>(session.line.nodeNumber, 1);
    session.display.localDisplay = true;
}

void WriteCallinfoBbs(DoorSession& session) {
    WriteTextFormat(session, kCallinfo);
}

}  // namespace ruf
