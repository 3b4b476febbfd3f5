// TRIBBS.SYS: 18 lines; a speed of 0 stands for a caller at the console.
#include "dropfiles/tribbs.h"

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

constexpr std::array kTribbsLines{
    Short(1, &S::userRecord),
    Text(2, &S::userName),
    Text(3, &S::userPassword),
    Long(4, &S::securityLevel),
    Text(5, &S::expertMode),
    YesNo(6, &S::ansiDetected),
    Minutes(7),
    Text(8, &S::homePhone),
    Text(9, &S::userCity),
    Text(10, &S::userBirthDate),
    Short(11, &S::nodeNumber),
    Short(12, &S::comPort),
    Speed(13, &S::callerBaud),
    Speed(14, &S::portSpeed),
    Kept(15),
    YesNo(16, &S::errorCorrecting),
    Text(17, &S::dropBbsName),
    Text(18, &S::sysopName),
};
static_assert(LinesInOrder(kTribbsLines));

constexpr TextFormat kTribbs{
    .kind = DropFileKind::kTribbsSys, .readerNumber = readers::kTribbsSys, .rules = kTribbsLines};

}  // namespace

void ReadTribbsSys(DoorSession& session) {
    ReadTextFormat(session, kTribbs);
    session.userIsSysop = session.userRecord == 1;
    const size_t blank = session.userName.find(' ');
    if (blank != std::string::npos) session.userFirstName = session.userName.substr(0, blank);
    // A locked port speed of 0 means the port runs at the caller's speed.
    if (session.portSpeed == "LOCAL") session.portSpeed = session.callerBaud;
    const size_t sysopBlank = session.sysopName.find(' ');
    if (sysopBlank != std::string::npos) {
        session.sysopFirstName = session.sysopName.substr(0, sysopBlank);
        session.sysopLastName = session.sysopName.substr(sysopBlank + 1);
    }
    session.localDisplay = true;
    SetLogonTimeToNow(session);
    session.timesOn = 1;
    session.lastCallDate = "01-01-80";
}

void WriteTribbsSys(DoorSession& session) {
    WriteTextFormat(session, kTribbs);
}

}  // namespace ruf
