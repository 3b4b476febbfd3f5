/*
 * Brings a live call to a chosen moment and then ends it in a chosen way. Reach lets the bot
 * answer prompts up to the nearest known one; where the place lies beyond that prompt, it sends
 * the key itself and watches the door's output. DropCall needs no bot, since it acts on the
 * caller's line or the door's process.
 */
#include "support/call_places.h"

#include <unistd.h>

#include <csignal>

namespace ruf::test {

// The time limit starts afresh at each wait, so kComputerTurn, with its three waits, can take up
// to three times timeoutMs.
bool Reach(Place place, driver::DoorCaller& caller, CallerBot& bot, int timeoutMs) {
    switch (place) {
        case Place::kProbeWait:
            return caller.WaitFor([&] { return caller.ProbesSeen() > 0; }, timeoutMs);
        case Place::kIntroduction:
            return bot.AdvanceTo(Prompt::kPressEnter, timeoutMs);
        case Place::kCommandPrompt:
            return bot.AdvanceTo(Prompt::kCommand, timeoutMs);
        case Place::kComputerTurn: {
            // Draw and keep the card: the move goes to the computer.
            if (!bot.AdvanceTo(Prompt::kCommand, timeoutMs)) return false;
            caller.Send("=");
            if (!bot.AdvanceTo(Prompt::kPlayDrawn, timeoutMs)) return false;
            // Measured before the key goes out, so that a "Computer" shown earlier in the session
            // cannot satisfy the wait below.
            size_t from = caller.Received().size();
            caller.Send("N");
            return caller.WaitForBytes("Computer", timeoutMs, from);
        }
        case Place::kFileDisplay: {
            if (!bot.AdvanceTo(Prompt::kCommand, timeoutMs)) return false;
            size_t from = caller.Received().size();
            caller.Send("?");
            if (!caller.WaitFor([&] { return caller.Received().size() > from + 2000; }, timeoutMs))
                return false;
            // Stop reading: the door's writes fill the pty and block.
            usleep(300 * 1000);
            return true;
        }
        case Place::kHighScores:
            if (!bot.AdvanceTo(Prompt::kCommand, timeoutMs)) return false;
            caller.Send("+");
            return caller.WaitForText("UPDATING HIGH SCORES", timeoutMs);
    }
    return false;
}

void DropCall(Drop drop, driver::DoorCaller& caller) {
    switch (drop) {
        case Drop::kCloseLine:
        case Drop::kCloseLineNoSignal:
            caller.HangUp();
            return;
        case Drop::kSigHup:
            caller.Signal(SIGHUP);
            return;
        case Drop::kSigTerm:
            caller.Signal(SIGTERM);
            return;
    }
}

}  // namespace ruf::test
