// DORINFOx.DEF: 13 lines; the node is the digit or letter in the file's name, and the
// security level and minutes are written with a blank in front.
#include "dropfiles/dorinfo.h"

#include <algorithm>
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

std::string DorinfoLine(DoorSession& session, int line);

constexpr std::array kDorinfoLines{
    Text(1, &S::dropBbsName),
    Kept(2),  // the sysop's first name
    Kept(3),  // and last name
    ByFormat(4),
    Kept(5),  // the speed line: the connect speed leads it
    Kept(6),
    Text(7, &S::userFirstName),
    Text(8, &S::userLastName),
    Text(9, &S::userCity),
    Text(10, &S::graphicsMode),
    AsNumberField(Long(11, &S::securityLevel)),
    AsNumberField(Minutes(12)),
    OmitWhenEmpty(Kept(13)),
};
static_assert(LinesInOrder(kDorinfoLines));

constexpr TextFormat kDorinfo{.kind = DropFileKind::kDorinfoDef,
                              .readerNumber = readers::kDorinfoDef,
                              .rules = kDorinfoLines,
                              .formatLine = DorinfoLine};

// The eighth of the name's last twelve characters: the digit of DORINFO1.DEF, or a letter
// for nodes 10-35 (DORINFOA.DEF is node 10), as hosts with more than nine nodes name it.
int16_t NodeOfName(const std::string& path) {
    const std::string name = UpperCase(path.substr(path.size() >= 12 ? path.size() - 12 : 0));
    const std::string mark = name.size() >= 8 ? name.substr(7, 1) : "";
    if (name.starts_with("DORINFO") && mark >= "A" && mark <= "Z")
        return static_cast<int16_t>(10 + (mark[0] - 'A'));
    const double node = LeadingNumber(mark);
    return static_cast<int16_t>(std::max(node, 1.0));
}

std::string DorinfoLine(DoorSession& session, int) {
    return session.localMode ? "COM0" : session.comPortText;
}

}  // namespace

void ReadDorinfoDef(DoorSession& session) {
    const std::vector<std::string> lines = ReadTextFormat(session, kDorinfo);
    session.comPortText = lines[4];
    // The connect speed is the speed line's first word ("9600 BAUD,N,8,1").
    session.callerBaud = lines[5].substr(0, lines[5].find(' '));
    session.userName = session.userFirstName + " " + session.userLastName;
    session.colorGraphics = session.graphicsMode != "0";
    if (PortFromText(session)) {
        session.localMode = false;
    } else {
        MakeSessionLocal(session);
        session.userIsSysop = true;
    }
    session.nodeNumber = NodeOfName(session.dropFilePath);
    session.localDisplay = true;
    session.portSpeed = session.callerBaud;
    SetLogonTimeToNow(session);
    session.timesOn = 1;
    session.lastCallDate = "01-01-80";
}

void WriteDorinfoDef(DoorSession& session) {
    WriteTextFormat(session, kDorinfo);
}

}  // namespace ruf
