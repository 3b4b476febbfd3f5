#include "door/exit.h"

#include "door/config_file.h"
#include "door/program_end.h"
#include "door/serial_port.h"
#include "door/session.h"
#include "door/startup.h"
#include "dropfiles/putsys.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "screen/display.h"

namespace ruf {

namespace {

// (80 - length) / 2 with halves rounded to the even neighbour; length cut to 78.
int CentringPad(const std::string& measured) {
    int length = std::min<int>(static_cast<int>(measured.size()), 78);
    int room = 80 - length;
    int pad = room / 2;
    if (room % 2 != 0 && pad % 2 != 0) ++pad;
    return pad;
}

void SayGoodbye() {
    NewLines(1);
    std::string thanks = "Thank you for using ^" + session.doorName + "^";
    if (session.ansiDetected == -1) {
        PrintAt(thanks, {.fg = 14, .newline = true, .centre = true, .markup = true});
    } else {
        int pad = CentringPad("Thank YOU FOR USING " + session.doorName);
        PrintAt(std::string(pad, ' ') + thanks, {.fg = 14, .newline = true, .markup = true});
    }
    NewLines(1);
    std::string bbs = Trim(session.bbsName);
    std::string wait = "Please wait while |" + bbs + "| reloads.";
    if (session.ansiDetected == -1) {
        PrintAt(wait, {.fg = 11, .centre = true, .markup = true});
    } else {
        int pad = CentringPad("PLEASE WAIT WHILE " + bbs + " RELOADS.");
        PrintAt(std::string(pad, ' ') + wait, {.fg = 11, .markup = true});
    }
    PrintAt(" ", {.fg = 15, .newline = true});
}

void WriteDropFileBack() {
    switch (session.dropFileKind) {
        case 1:
            WritePcboardSys();
            return;
        case 2:
            WriteUsersSys();
            return;
        case 3:
            WriteDoorSys();
            return;
        case 4:
            WriteCallinfoBbs();
            return;
        case 6:
            WriteDorinfoDef();
            return;
        case 7:
            WriteSfdoorsDat();
            return;
        case 8:
            WriteUserinfoDat();
            return;
        case 10:
            WriteTribbsSys();
            return;
        case 5:
        case 9:   // GTUSER.BBS
        case 11:  // DOOR32.SYS: no host reads it back
            return;
        default:
            break;
    }
    LocalScreen& screen = System().Screen();
    screen.SetAttribute(0x07);
    screen.ClearViewport();
    BigText("ERROR!", '#', 8, 20, 207);
    screen.SetCursor(20, 20);
    screen.Write("Error writing System File!!");
    WaitSeconds(4);
}

}  // namespace

void DoorExit(const std::string& reason) {
    configFile.Close();
    if (IsLocalCommandLine()) {
        LocalScreen& screen = System().Screen();
        screen.Write(std::string(kLineEnd) + "Returning you to DOS" + kLineEnd);
    } else {
        if (UpperCase(reason) == "Y") SayGoodbye();
        WriteDropFileBack();
        if (session.localMode == 0) PortClose();
    }
    throw ProgramEnd{0};
}

}  // namespace ruf
