/*
 * Ends a call in a fixed order: the game's pending save, the goodbye lines if asked for, the drop
 * file, the port, then a thrown ProgramEnd that carries the exit code up the stack. A local
 * command line session skips the goodbye, the drop file and the port. An error end can also have
 * the drop file alone written back, without the exit.
 */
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
    // Length 77 leaves 3, whose half 1.5 becomes 2; length 75 leaves 5, whose half 2.5 stays at 2.
    // The cut to 78 keeps the pad at 1 or more, so it can be used as a string length.
    int length = std::min<int>(static_cast<int>(measured.size()), 78);
    int room = 80 - length;
    int pad = room / 2;
    if (room % 2 != 0 && pad % 2 != 0) ++pad;
    return pad;
}

void SayGoodbye(DoorSession& session) {
    NewLines(session, 1);
    std::string thanks = "Thank you for using ^" + session.doorName + "^";
    if (session.display.ansiDetected) {
        PrintAt(session, thanks, {.fg = 14, .newline = true, .centre = true, .markup = true});
    } else {
        // Measured without the two ^ marks, which are in the printed text only as markup.
        int pad = CentringPad("Thank YOU FOR USING " + session.doorName);
        PrintAt(session, std::string(pad, ' ') + thanks,
                {.fg = 14, .newline = true, .markup = true});
    }
    NewLines(session, 1);
    std::string bbs = Trim(session.bbsName);
    std::string wait = "Please wait while |" + bbs + "| reloads.";
    if (session.display.ansiDetected) {
        PrintAt(session, wait, {.fg = 11, .centre = true, .markup = true});
    } else {
        int pad = CentringPad("PLEASE WAIT WHILE " + bbs + " RELOADS.");
        PrintAt(session, std::string(pad, ' ') + wait, {.fg = 11, .markup = true});
    }
    PrintAt(session, " ", {.fg = 15, .newline = true});
}

// False when no drop file was read, so none could go back.
bool WriteDropFileBack(DoorSession& session) {
    if (WriteDropFile(session)) return true;
    ShowErrorBanner(*session.display.local);
    session.display.local->Write("Error writing System File!!");
    System().Notice("no drop file was read, so none was written back");
    WaitSeconds(session, 4);
    return false;
}

}  // namespace

// The result is ignored: with no drop file read this ends quietly, without the banner and the wait
// of WriteDropFileBack.
void WriteBackDropFile(DoorSession& session) {
    if (IsLocalCommandLine(session)) return;
    WriteDropFile(session);
}

void DoorExit(DoorSession& session, const std::string& reason, int exitCode) {
    // Taken off before it runs, so an exit from inside the save (or after it) never saves
    // again.
    if (auto save = std::exchange(session.saveOnEarlyEnd, nullptr)) save();
    if (IsLocalCommandLine(session)) {
        LocalScreen& screen = *session.display.local;
        screen.Write(std::string(kLineEnd) + "Returning you to DOS" + kLineEnd);
    } else {
        if (UpperCase(reason) == "Y") SayGoodbye(session);
        // The write stands first in the condition so that it runs whatever the exit code. Only
        // kExitNormal is replaced, so a failure keeps its own code.
        if (!WriteDropFileBack(session) && exitCode == kExitNormal) exitCode = kExitNoDropFile;
        if (!session.line.localMode) PortClose(session.line.port);
    }
    throw ProgramEnd{exitCode};
}

}  // namespace ruf
