#include "door/exit.h"

#include <utility>

#include "door/startup.h"
#include "dropfiles/dropfile.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "screen/display.h"
#include "screen/error_banner.h"
#include "session/program_end.h"
#include "session/serial_port.h"
#include "session/session.h"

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
    if (session.ansiDetected) {
        PrintAt(thanks, {.fg = 14, .newline = true, .centre = true, .markup = true});
    } else {
        int pad = CentringPad("Thank YOU FOR USING " + session.doorName);
        PrintAt(std::string(pad, ' ') + thanks, {.fg = 14, .newline = true, .markup = true});
    }
    NewLines(1);
    std::string bbs = Trim(session.bbsName);
    std::string wait = "Please wait while |" + bbs + "| reloads.";
    if (session.ansiDetected) {
        PrintAt(wait, {.fg = 11, .centre = true, .markup = true});
    } else {
        int pad = CentringPad("PLEASE WAIT WHILE " + bbs + " RELOADS.");
        PrintAt(std::string(pad, ' ') + wait, {.fg = 11, .markup = true});
    }
    PrintAt(" ", {.fg = 15, .newline = true});
}

// False when no drop file was read, so none could go back.
bool WriteDropFileBack() {
    if (WriteDropFile()) return true;
    ShowErrorBanner();
    System().Screen().Write("Error writing System File!!");
    System().Notice("no drop file was read, so none was written back");
    WaitSeconds(4);
    return false;
}

}  // namespace

void WriteBackDropFile() {
    if (IsLocalCommandLine()) return;
    WriteDropFile();
}

void DoorExit(const std::string& reason, int exitCode) {
    // Taken off before it runs, so an exit from inside the save (or after it) never saves
    // again.
    if (auto save = std::exchange(session.saveOnEarlyEnd, nullptr)) save();
    if (IsLocalCommandLine()) {
        LocalScreen& screen = System().Screen();
        screen.Write(std::string(kLineEnd) + "Returning you to DOS" + kLineEnd);
    } else {
        if (UpperCase(reason) == "Y") SayGoodbye();
        if (!WriteDropFileBack() && exitCode == kExitNormal) exitCode = kExitNoDropFile;
        if (!session.localMode) PortClose();
    }
    throw ProgramEnd{exitCode};
}

}  // namespace ruf
