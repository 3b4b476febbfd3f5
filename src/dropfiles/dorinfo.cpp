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
    Text(1, Field<&S::caller, &CallerFacts::dropBbsName>),
    Kept(2),  // the sysop's first name
    Kept(3),  // and last name
    ByFormat(4),
    Kept(5),  // the speed line: the connect speed leads it
    Kept(6),
    Text(7, Field<&S::caller, &CallerFacts::userFirstName>),
    Text(8, Field<&S::caller, &CallerFacts::userLastName>),
    Text(9, Field<&S::caller, &CallerFacts::userCity>),
    Text(10, Field<&S::display, &DisplayState::graphicsMode>),
    AsNumberField(Long(11, Field<&S::caller, &CallerFacts::securityLevel>)),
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
    return session.line.localMode ? "COM0" : session.line.comPortText;
}

}  // namespace

void ReadDorinfoDef(DoorSession& session) {
    const std::vector<std::string> lines = ReadTextFormat(session, kDorinfo);
    session.line.comPortText = lines[4];
    // The connect speed is the speed line's first word ("9600 BAUD,N,8,1").
    session.line.callerBaud = lines[5].substr(0, lines[5].find(' '));
    session.caller.userName = session.caller.userFirstName + " " + session.caller.userLastName;
    session.display.colorGraphics = session.display.graphicsMode != "0";
    if (PortFromText(session)) {
        session.line.localMode = false;
    } else {
        MakeSessionLocal(session);
        session.caller.userIsSysop = true;
    }
    session.line.nodeNumber = NodeOfName(session.dropFilePath);
    session.display.localDisplay = true;
    session.line.portSpeed = session.line.callerBaud;
    SetLogonTimeToNow(session);
    session.caller.timesOn = 1;
    session.caller.lastCallDate = "01-01-80";
}

void WriteDorinfoDef(DoorSession& session) {
    WriteTextFormat(session, kDorinfo);
}

}  // namespace ruf
