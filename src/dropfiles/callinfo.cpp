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

std::string CodeOfSpeed(const std::string& speed) {
    for (const SpeedCode& entry : kSpeedCodes)
        if (entry.speed == speed) return std::string(entry.code);
    return speed;
}

std::string CallinfoLine(DoorSession& session, int line);

constexpr std::array kCallinfoLines{
    Text(1, &S::userName),
    ByFormat(2),  // the speed code
    Text(3, &S::userCity),
    Long(4, &S::securityLevel),
    Minutes(5),
    Text(6, &S::graphicsMode),
    Text(7, &S::userPassword),
    Short(8, &S::userRecord),
    Short(9, &S::minutesUsed),
    Kept(10),
    Kept(11),  // the logon time leads it
    Kept(12),  // conferences
    Kept(13),  // download counts and limits: "4294967295" for none, credits past 32 bits
    Kept(14),
    Kept(15),
    Kept(16),
    Text(17, &S::homePhone),
    Kept(18),  // the last call's date leads it
    Text(19, &S::expertMode),
    Text(20, &S::defaultProtocol),
    Text(21, &S::lastScanDate),
    Short(22, &S::timesOn),
    Short(23, &S::screenLength),
    Kept(24),
    Long(25, &S::totalUploads),
    Long(26, &S::totalDownloads),
    Kept(27),
    Kept(28),  // "LOCAL" for a caller at the console
    Text(29, &S::comPortText),
    Text(30, &S::userBirthDate),
    ByFormat(31),  // the port speed, when the file gives one
    Kept(32),
    Kept(33),  // the error-correcting protocol
    Kept(34),
    Short(35, &S::nodeNumber),
    Kept(36),
};
static_assert(LinesInOrder(kCallinfoLines));

constexpr TextFormat kCallinfo{.kind = DropFileKind::kCallinfoBbs,
                               .readerNumber = readers::kCallinfoBbs,
                               .rules = kCallinfoLines,
                               .formatLine = CallinfoLine};

std::string CallinfoLine(DoorSession& session, int line) {
    return line == 2 ? CodeOfSpeed(session.callerBaud) : session.portSpeed;
}

}  // namespace

void ReadCallinfoBbs(DoorSession& session) {
    const std::vector<std::string> lines = ReadTextFormat(session, kCallinfo);
    session.callerBaud = SpeedOfCode(lines[2]);
    if (session.callerBaud == "LOCAL") session.localMode = true;
    session.colorGraphics = session.graphicsMode == "COLOR";
    session.userIsSysop = session.userRecord == 1;
    SetLogonTime(session, Trim(lines[11].substr(0, 5)));
    std::string date = lines[18].substr(0, 8);
    std::replace(date.begin(), date.end(), '/', '-');
    session.lastCallDate = date;
    if (UpperCase(lines[28]) == "LOCAL") {
        session.callerBaud = "LOCAL";
        session.localMode = true;
    }
    if (!PortFromText(session)) MakeSessionLocal(session);
    if (!lines[31].empty()) session.portSpeed = lines[31];
    if (lines[33].find("MNP") != std::string::npos) session.errorCorrecting = true;
    session.nodeNumber = lines[35].empty() ? int16_t{1} : std::max<int16_t>(session.nodeNumber, 1);
    session.localDisplay = true;
}

void WriteCallinfoBbs(DoorSession& session) {
    WriteTextFormat(session, kCallinfo);
}

}  // namespace ruf
