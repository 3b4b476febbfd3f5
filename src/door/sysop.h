// The sysop's keys at the local keyboard, the DOS shell and chat.
#pragma once

#include "screen/screen_save.h"

namespace ruf {

struct DoorSession;

// Serves one local key code; ESC during chat ends it (LineInput then returns the ESC string).
void SysopKey(DoorSession& session, int keyCode);
void SysopChat(DoorSession& session);
void SysopShell(DoorSession& session);
void RepaintScreen(DoorSession& session, const SavedScreen& cells);
void SplitAttribute(int& fg, int& bg, int attribute);
// Adds to the minutes taken from the caller (negative gives time); Overflow past 16 bits.
void AdjustCallerTime(DoorSession& session, int minutes);

}  // namespace ruf
