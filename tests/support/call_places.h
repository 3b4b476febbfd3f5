// Places in a session of the real door where an end-to-end test stops the call, and the
// ways a call is stopped there.
#pragma once

#include "door_caller.h"
#include "support/caller_bot.h"

namespace ruf::test {

enum class Place {
    kProbeWait,      // the two seconds the door waits for the terminal's answer
    kIntroduction,   // the press-Enter prompt under the introduction
    kCommandPrompt,  // the game waits for a command
    kComputerTurn,   // the computer's held messages
    kFileDisplay,    // a long screen file going out to a caller who reads slowly
    kHighScores,     // the five-second wait while the scores are updated
};

enum class Drop {
    kCloseLine,          // the caller's side closes; the line is the controlling tty
    kCloseLineNoSignal,  // the same without a controlling tty: no SIGHUP comes
    kSigHup,
    kSigTerm,
};

// Plays to the place; false when it was not reached within timeoutMs per step.
bool Reach(Place place, driver::DoorCaller& caller, CallerBot& bot, int timeoutMs);
// Ends the call that way (the line's controlling-tty setting was chosen at the start).
void DropCall(Drop drop, driver::DoorCaller& caller);

}  // namespace ruf::test
