/*
 * Picks the reader or writer for a session's drop file from one table, kFormats. Reading goes by
 * the upper-cased end of dropFilePath: the first row that fits runs, then the caller's names are
 * made printable. Writing goes by session.dropFileKind instead of the path, so it depends on a
 * read having set the kind.
 */
#include "dropfiles/dropfile.h"

#include <string_view>

#include "dropfiles/callinfo.h"
#include "dropfiles/door32.h"
#include "dropfiles/doorsys.h"
#include "dropfiles/dorinfo.h"
#include "dropfiles/dropfile_read.h"
#include "dropfiles/gtuser.h"
#include "dropfiles/pcboard.h"
#include "dropfiles/sfdoors.h"
#include "dropfiles/tribbs.h"
#include "dropfiles/userinfo.h"
#include "dropfiles/userssys.h"
#include "platform/files.h"
#include "session/session.h"

namespace ruf {

namespace {

// One row per format. All readers share a signature with nextLine so that GTUSER.BBS can draw on
// the configuration; the other rows ignore it.
struct DropFileFormat {
    DropFileKind kind;
    std::string_view name;    // the end of the file's name, in upper case
    bool nodeInName = false;  // DORINFOx.DEF: the name holds the node, anywhere in its last 12
    void (*read)(DoorSession& session, const NextConfigurationLine& nextLine);
    void (*write)(DoorSession& session);  // none: the BBS never reads the file back
};

// The DOOR.SYS beside a USERINFO.DAT, as the BBS spelled it.
std::string DoorSysBeside(const std::string& userinfoPath) {
    // Twelve is the length of "USERINFO.DAT", which NameFits has already found at the end:
    // "/bbs/USERINFO.DAT" leaves "/bbs/".
    std::string directory = userinfoPath.substr(0, userinfoPath.size() - 12);
    std::string upper = directory + "DOOR.SYS";
    // Upper case wins when both spellings exist, and is also the answer when neither does.
    if (!FileExists(upper) && FileExists(directory + "door.sys")) return directory + "door.sys";
    return upper;
}

// USERINFO.DAT completes the DOOR.SYS the BBS writes beside it.
void ReadUserinfoWithDoorSys(DoorSession& session, const NextConfigurationLine&) {
    const std::string path = session.dropFilePath;
    // Readers take their path from the session, so it points at DOOR.SYS for one call and is put
    // back before ReadUserinfoDat and any later write. USERINFO.DAT is read second, so its values
    // stand where both files set a field.
    session.dropFilePath = DoorSysBeside(path);
    ReadDoorSys(session);
    session.dropFilePath = path;
    ReadUserinfoDat(session);
}

void ReadGtuserWithPortAndNode(DoorSession& session, const NextConfigurationLine& nextLine) {
    // Port first, then node: each call uses up a configuration line, and the node is asked for
    // only when there was a port line.
    if (std::optional<std::string> port = nextLine()) {
        session.line.comPortText = *port;
        session.line.comPort = static_cast<int16_t>(LeadingNumber(session.line.comPortText));
        if (std::optional<std::string> node = nextLine())
            session.line.nodeNumber = static_cast<int16_t>(LeadingNumber(*node));
    }
    // Without configuration lines the session's earlier port and node stand if positive; zero or
    // less becomes 1.
    if (session.line.comPort <= 0) session.line.comPort = 1;
    if (session.line.nodeNumber <= 0) session.line.nodeNumber = 1;
    ReadGtuserBbs(session);
}

// In the order the names are tried: PCBOARD.SYS before USERS.SYS, which it ends with.
constexpr DropFileFormat kFormats[] = {
    {DropFileKind::kPcboardSys, "PCBOARD.SYS", false,
     [](DoorSession& session, const NextConfigurationLine&) { ReadPcboardSys(session); },
     &WritePcboardSys},
    {DropFileKind::kUsersSys, "USERS.SYS", false,
     [](DoorSession& session, const NextConfigurationLine&) { ReadUsersSys(session); },
     &WriteUsersSys},
    {DropFileKind::kDoorSys, "DOOR.SYS", false,
     [](DoorSession& session, const NextConfigurationLine&) { ReadDoorSys(session); },
     &WriteDoorSys},
    {DropFileKind::kCallinfoBbs, "CALLINFO.BBS", false,
     [](DoorSession& session, const NextConfigurationLine&) { ReadCallinfoBbs(session); },
     &WriteCallinfoBbs},
    {DropFileKind::kDorinfoDef, "DORINFO", true,
     [](DoorSession& session, const NextConfigurationLine&) { ReadDorinfoDef(session); },
     &WriteDorinfoDef},
    {DropFileKind::kSfdoorsDat, "SFDOORS.DAT", false,
     [](DoorSession& session, const NextConfigurationLine&) { ReadSfdoorsDat(session); },
     &WriteSfdoorsDat},
    {DropFileKind::kUserinfoDat, "USERINFO.DAT", false, &ReadUserinfoWithDoorSys,
     &WriteUserinfoDat},
    {DropFileKind::kGtuserBbs, "GTUSER.BBS", false, &ReadGtuserWithPortAndNode, nullptr},
    {DropFileKind::kTribbsSys, "TRIBBS.SYS", false,
     [](DoorSession& session, const NextConfigurationLine&) { ReadTribbsSys(session); },
     &WriteTribbsSys},
    // No host reads DOOR32.SYS back.
    {DropFileKind::kDoor32Sys, "DOOR32.SYS", false,
     [](DoorSession& session, const NextConfigurationLine&) { ReadDoor32Sys(session); }, nullptr},
};

bool NameFits(const DropFileFormat& format, const std::string& upper) {
    if (!format.nodeInName) return upper.ends_with(format.name);
    // "DORINFO1.DEF" is twelve characters, so the node after the name doesn't spoil the match. A
    // shorter path is searched whole, as the subtraction would wrap.
    return upper.substr(upper.size() >= 12 ? upper.size() - 12 : 0).find(format.name) !=
           std::string::npos;
}

}  // namespace

bool ReadDropFile(DoorSession& session, const NextConfigurationLine& nextLine) {
    const std::string upper = UpperCase(session.dropFilePath);
    for (const DropFileFormat& format : kFormats) {
        if (!NameFits(format, upper)) continue;
        format.read(session, nextLine);
        // Done after the reader, whatever the format. The text formats keep the raw line in
        // textAsRead, so WriteTextFormat can still return an unchanged name as the BBS wrote it.
        MakeCallerNamesPrintable(session);
        return true;
    }
    return false;
}

bool WriteDropFile(DoorSession& session) {
    for (const DropFileFormat& format : kFormats) {
        if (format.kind != session.dropFileKind) continue;
        // A null writer still counts as handled; false is left for a kind with no row.
        if (format.write != nullptr) format.write(session);
        return true;
    }
    return false;
}

}  // namespace ruf
