/*
 * Finds the door's prompts in the raw bytes received and answers them with moves worked out from
 * the caller's screen. NextPrompt searches forward from offset_ and moves it past what it finds,
 * and Answer sends the matching key; Step, PlayToEnd and AdvanceTo are loops or pairs of these
 * two. A card play spans two prompts: the command prompt stores the slot's key in slotKey_, and
 * the "Which One?" prompt sends it.
 */
#include "support/caller_bot.h"

#include <algorithm>
#include <array>
#include <utility>

#include "support/board_reader.h"

namespace ruf::test {

namespace {

// Matched byte for byte against the raw stream, so each text must be a run the door sends
// unbroken. Their order here does not matter, because the search takes the earliest match in the
// stream.
constexpr std::array<std::pair<std::string_view, Prompt>, 5> kPrompts{{
    {"Enter Command ", Prompt::kCommand},
    {"Which One? ", Prompt::kWhichOne},
    {"Choose The Play Color", Prompt::kColour},
    {"Play this card now? (Y/N)", Prompt::kPlayDrawn},
    {"to Continue", Prompt::kPressEnter},
}};

}  // namespace

const char* PromptName(Prompt prompt) {
    switch (prompt) {
        case Prompt::kCommand:
            return "command";
        case Prompt::kWhichOne:
            return "which one";
        case Prompt::kColour:
            return "colour";
        case Prompt::kPlayDrawn:
            return "play drawn";
        case Prompt::kPressEnter:
            return "press enter";
        case Prompt::kExited:
            return "exited";
        case Prompt::kTimedOut:
            return "timed out";
    }
    return "?";
}

// A found prompt counts as used up even if nobody answers it: the next call looks only beyond it.
// After a timeout offset_ stays put, so a prompt that comes late is still found by a later call.
Prompt CallerBot::NextPrompt(int timeoutMs) {
    // The door waits at the first prompt after the last answer: nothing can follow it until
    // it is answered.
    size_t at = std::string::npos;
    Prompt found = Prompt::kTimedOut;
    size_t length = 0;
    auto seek = [&] {
        const std::string& bytes = caller_.Received();
        at = std::string::npos;
        // Several prompts may already have arrived, so the lowest position wins: with one text at
        // 900 and another at 1200, the one at 900 is returned and the other is left for the next
        // call.
        for (const auto& [text, prompt] : kPrompts) {
            size_t where = bytes.find(text, offset_);
            if (where != std::string::npos && where < at) {
                at = where;
                found = prompt;
                length = text.size();
            }
        }
        return at != std::string::npos;
    };
    bool seen = caller_.WaitFor([&] { return seek() || !caller_.Running(); }, timeoutMs);
    if (!seen) return last_ = Prompt::kTimedOut;
    // The wait also ends when the door stops running, so the bytes are searched once more: a
    // prompt printed just before the exit is reported first, and kExited only when none is left.
    if (!seek()) return last_ = Prompt::kExited;
    // "Which One? " is 11 bytes long, so a match at 500 sets the offset to 511 and the same
    // showing is not found twice.
    offset_ = at + length;
    return last_ = found;
}

void CallerBot::ResumeAtLastPrompt() {
    const std::string& bytes = caller_.Received();
    size_t last = 0;
    for (const auto& entry : kPrompts) {
        size_t where = bytes.rfind(entry.first);
        if (where != std::string::npos) last = std::max(last, where);
    }
    // Points at the start of the prompt, not past it, so the next NextPrompt finds it at once.
    // With no prompt received yet it is 0, and the search begins at the first byte.
    offset_ = last;
}

void CallerBot::Answer(Prompt prompt) {
    switch (prompt) {
        case Prompt::kCommand: {
            ++commands_;
            // Only the key is sent here; prompts that follow the quit are still answered as usual
            // until the door exits.
            if (quitWanted_) {
                quit_ = true;
                caller_.Send("+");
                return;
            }
            BoardView board = ReadBoard(caller_.Screen());
            auto card = ChoosePlay(board);
            // The same card again on an unchanged hand was refused: draw instead of looping.
            bool refusedBefore =
                card && card->slot == triedSlot_ && board.hand.size() == triedHandSize_;
            // Slot 0 records that there was nothing to play; hand slots begin at 1, so it never
            // matches a later choice. After slot 3 was tried with 7 cards, slot 3 is skipped while
            // the hand stays at 7 and may be tried again at 8.
            triedSlot_ = card ? card->slot : 0;
            triedHandSize_ = board.hand.size();
            if (card && !refusedBefore) {
                slotKey_ = std::string(1, SlotKey(card->slot));
                caller_.Send("Y");
            } else {
                slotKey_.clear();
                caller_.Send("=");
            }
            return;
        }
        case Prompt::kWhichOne:
            // A second ask means the key was refused: give up the play with an empty answer.
            if (slotKey_.empty()) {
                caller_.Send("\r");
                return;
            }
            caller_.Send(slotKey_);
            // Cleared once sent, which is how a repeated ask is recognised above.
            slotKey_.clear();
            return;
        case Prompt::kColour:
            caller_.Send(std::string(1, ChooseColourLetter(ReadBoard(caller_.Screen()))));
            return;
        case Prompt::kPlayDrawn:
            caller_.Send("Y");
            return;
        case Prompt::kPressEnter:
            caller_.Send("\r");
            return;
        case Prompt::kExited:
        case Prompt::kTimedOut:
            return;
    }
}

Prompt CallerBot::Step(int timeoutMs) {
    Prompt prompt = NextPrompt(timeoutMs);
    Answer(prompt);
    return prompt;
}

// The timeout applies to each prompt separately, so the whole game may last far longer than
// promptTimeoutMs.
bool CallerBot::PlayToEnd(std::chrono::milliseconds quitAfter, int promptTimeoutMs) {
    auto quitAt = std::chrono::steady_clock::now() + quitAfter;
    for (;;) {
        // Decided before the wait, so a quit time that passes during a step takes effect at a
        // later command prompt. With quitAfter 0 the first command prompt already quits.
        quitWanted_ = std::chrono::steady_clock::now() >= quitAt;
        Prompt prompt = Step(promptTimeoutMs);
        if (prompt == Prompt::kExited) return true;
        if (prompt == Prompt::kTimedOut) return false;
    }
}

// One deadline covers all the prompts on the way. The wanted prompt is used up but unanswered, so
// the test must send the answer itself before it waits for another.
bool CallerBot::AdvanceTo(Prompt wanted, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The cast drops fractions, so less than a whole millisecond left counts as expired, and a
        // timeout of 0 fails without looking.
        if (left.count() <= 0) return false;
        Prompt prompt = NextPrompt(static_cast<int>(left.count()));
        // Tested before the failure cases, so that kExited can itself be the wanted result.
        if (prompt == wanted) return true;
        if (prompt == Prompt::kExited || prompt == Prompt::kTimedOut) return false;
        Answer(prompt);
    }
}

}  // namespace ruf::test
