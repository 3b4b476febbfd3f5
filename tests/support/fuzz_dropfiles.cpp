// The ten drop-file readers on fuzzed files, each followed by the status line drawn from
// what it read and by its writer, which puts the same file back for the BBS.
#include <string>
#include <utility>
#include <vector>

#include "dropfiles/callinfo.h"
#include "dropfiles/door32.h"
#include "dropfiles/doorsys.h"
#include "dropfiles/dorinfo.h"
#include "dropfiles/gtuser.h"
#include "dropfiles/pcboard.h"
#include "dropfiles/sfdoors.h"
#include "dropfiles/tribbs.h"
#include "dropfiles/userinfo.h"
#include "dropfiles/userssys.h"
#include "screen/status_line.h"
#include "session/session.h"
#include "support/fuzz_entries.h"
#include "support/harness.h"

namespace ruf::test {

namespace {

struct DropFileCase {
    std::vector<std::string> files;  // the input's files, the drop file first
    void (*read)(DoorSession& session);
    void (*write)(DoorSession& session);  // nothing for a format that is never written back
};

// PCBOARD.DAT names the PCBoard user file, which the door reads and writes back: a fuzzed
// path stays a file of the scratch directory.
std::string WithLocalUserFile(const std::string& pcboardDat) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = pcboardDat.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(pcboardDat.substr(start, end - start + 1));
    lines.push_back(pcboardDat.substr(start));
    for (size_t n : {size_t{28}, size_t{29}})
        if (n < lines.size() && lines[n].find_first_of("/\\") != std::string::npos)
            lines[n] = n == 28 ? "PCBUSERS\r\n" : "CALLER.LOG\r\n";
    std::string joined;
    for (const std::string& line : lines) joined += line;
    return joined;
}

// Who the caller is and what the door carries through for the BBS, by field name: the
// fields a reader takes as they stand (a date or a port it rewrites may settle on a second
// pass, and is left out).
using Fields = std::vector<std::pair<const char*, std::string>>;

Fields Carried(const DoorSession& s) {
    Fields fields = {
        {"userName", s.caller.userName},
        {"userCity", s.caller.userCity},
        {"userPassword", s.caller.userPassword},
        {"homePhone", s.caller.homePhone},
        {"businessPhone", s.caller.businessPhone},
        {"expertMode", s.caller.expertMode},
        {"defaultProtocol", s.caller.defaultProtocol},
        {"userComment", s.caller.userComment},
        {"userAlias", s.caller.userAlias},
        {"securityLevel", std::to_string(s.caller.securityLevel)},
        {"totalUploads", std::to_string(s.caller.totalUploads)},
        {"totalDownloads", std::to_string(s.caller.totalDownloads)},
        {"userRecord", std::to_string(s.caller.userRecord)},
    };
    for (size_t line = 1; line < s.keep.keptLines.size(); ++line)
        fields.emplace_back("kept line", std::to_string(line) + ": " + s.keep.keptLines[line]);
    for (size_t n = 0; n < s.keep.linesPastFormat.size(); ++n)
        fields.emplace_back("line past the format",
                            std::to_string(n) + ": " + s.keep.linesPastFormat[n]);
    return fields;
}

// The written-back file must give the same caller again, or the BBS would see another one.
void RequireSameCaller(const DoorSession& session, const Fields& read) {
    const auto again = Carried(session);
    for (size_t i = 0; i < read.size(); ++i)
        Require(again[i].second == read[i].second,
                std::string("the written-back drop file changes ") + read[i].first + " from \"" +
                    read[i].second + "\" to \"" + again[i].second + "\"");
}

void Run(const DropFileCase& format, std::string_view input) {
    DoorHarness harness;
    DoorSession& session = harness.door.session;
    std::vector<std::string> contents = SplitFiles(input, format.files.size());
    for (size_t i = 0; i < contents.size(); ++i) {
        const std::string& name = format.files[i];
        harness.WriteFile(name,
                          name == "PCBOARD.DAT" ? WithLocalUserFile(contents[i]) : contents[i]);
    }
    bool written = false;
    Fields read;
    RunToItsEnd([&] {
        session.dropFilePath = format.files.front();
        format.read(session);
        DrawStatusLine(session);
        read = Carried(session);
        if (!format.write) return;
        format.write(session);
        written = true;
    });
    if (!written) return;
    bool readAgain = false;
    RunToItsEnd([&] {
        harness.FreshSession();
        session.dropFilePath = format.files.front();
        format.read(session);
        readAgain = true;
    });
    Require(readAgain, "the written-back drop file does not read");
    RequireSameCaller(session, read);
}

void ReadUserinfoBesideDoorSys(DoorSession& session) {
    session.dropFilePath = "DOOR.SYS";
    ReadDoorSys(session);
    session.dropFilePath = "USERINFO.DAT";
    ReadUserinfoDat(session);
}

}  // namespace

void FuzzDoorSys(std::string_view input) {
    Run({{"DOOR.SYS"}, ReadDoorSys, WriteDoorSys}, input);
}

void FuzzCallinfoBbs(std::string_view input) {
    Run({{"CALLINFO.BBS"}, ReadCallinfoBbs, WriteCallinfoBbs}, input);
}

void FuzzDorinfoDef(std::string_view input) {
    Run({{"DORINFO1.DEF"}, ReadDorinfoDef, WriteDorinfoDef}, input);
}

void FuzzSfdoorsDat(std::string_view input) {
    Run({{"SFDOORS.DAT"}, ReadSfdoorsDat, WriteSfdoorsDat}, input);
}

void FuzzUserinfoDat(std::string_view input) {
    Run({{"USERINFO.DAT", "DOOR.SYS"}, ReadUserinfoBesideDoorSys, WriteUserinfoDat}, input);
}

void FuzzGtuserBbs(std::string_view input) {
    Run({{"GTUSER.BBS"}, ReadGtuserBbs, nullptr}, input);
}

void FuzzTribbsSys(std::string_view input) {
    Run({{"TRIBBS.SYS"}, ReadTribbsSys, WriteTribbsSys}, input);
}

void FuzzDoor32Sys(std::string_view input) {
    Run({{"DOOR32.SYS"}, ReadDoor32Sys, nullptr}, input);
}

void FuzzPcboardSys(std::string_view input) {
    Run({{"PCBOARD.SYS", "PCBOARD.DAT", "PCBUSERS"}, ReadPcboardSys, WritePcboardSys}, input);
}

void FuzzUsersSys(std::string_view input) {
    Run({{"USERS.SYS", "PCBOARD.SYS", "PCBOARD.DAT", "PCBUSERS"}, ReadUsersSys, WriteUsersSys},
        input);
}

}  // namespace ruf::test
