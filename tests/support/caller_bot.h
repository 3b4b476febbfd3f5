// A caller who plays the real door over a pty: waits for each prompt the door shows, reads
// the board off the caller's screen, and answers as a player would.
#pragma once

#include <chrono>
#include <ostream>
#include <string>

#include "door_caller.h"

namespace ruf::test {

enum class Prompt {
    kCommand,     // "Enter Command "
    kWhichOne,    // "Which One? "
    kColour,      // "Choose The Play Color"
    kPlayDrawn,   // "Play this card now? (Y/N)"
    kPressEnter,  // "Press (ENTER) to Continue" (with or without "or (E) to Exit")
    kExited,      // the door has ended
    kTimedOut,
};

const char* PromptName(Prompt prompt);
inline void PrintTo(Prompt prompt, std::ostream* out) {
    *out << PromptName(prompt);
}

class CallerBot {
  public:
    explicit CallerBot(driver::DoorCaller& caller) : caller_(caller) {}

    // Waits for the next prompt after the ones already answered.
    Prompt NextPrompt(int timeoutMs);
    // Waits for the next prompt and answers it; returns which it was.
    Prompt Step(int timeoutMs);
    // Plays on until the door exits, quitting with "+" at the first command prompt after
    // `quitAfter`; false when a prompt did not come within `promptTimeoutMs`.
    bool PlayToEnd(std::chrono::milliseconds quitAfter, int promptTimeoutMs);
    // Answers prompts until `wanted` is the one the door waits at (not answered).
    bool AdvanceTo(Prompt wanted, int timeoutMs);

    // After bursts that each brought a prompt back: the door waits at the last prompt shown,
    // answered or not, so that is the next one.
    void ResumeAtLastPrompt();

    int CommandsGiven() const { return commands_; }
    bool Quit() const { return quit_; }
    Prompt Last() const { return last_; }

    // Answers the prompt as the player would (the one NextPrompt returned).
    void Answer(Prompt prompt);

  private:
    driver::DoorCaller& caller_;
    size_t offset_ = 0;
    Prompt last_ = Prompt::kTimedOut;
    std::string slotKey_;
    int triedSlot_ = 0;
    size_t triedHandSize_ = 0;
    bool quitWanted_ = false;
    bool quit_ = false;
    int commands_ = 0;
};

}  // namespace ruf::test
