// The machine's own terminal descriptions name the sequences each terminal sends for the
// sysop's keys; every one of them must decode to the door's key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/key_decoder.h"
// Last: it defines many short macros.
#include <term.h>

namespace {

// Returns every key the bytes give, so a sequence that falls apart into several keys fails the
// comparison as a longer vector.
std::vector<std::string> Decode(const std::string& bytes) {
    ruf::KeyDecoder decoder;
    decoder.Feed(bytes);
    decoder.Settle();
    std::vector<std::string> keys;
    while (decoder.KeyWaiting()) keys.push_back(decoder.ReadKey());
    return keys;
}

TEST(TerminalKeys, EveryTerminalDescriptionDecodesToTheDoorsKeys) {
    // The scan is the second byte of the door's key, after a NUL: kcuu1 must give NUL 72.
    struct Capability {
        const char* name;
        int scan;
    } const capabilities[] = {
        {"kcuu1", 72}, {"kcud1", 80}, {"kcuf1", 77}, {"kcub1", 75}, {"khome", 71},
        {"kf3", 61},   {"kf4", 62},   {"kf5", 63},   {"kf6", 64},   {"kf7", 65},
        {"kf8", 66},   {"kf9", 67},   {"kf10", 68},
    };
    for (const char* terminal : {"xterm", "xterm-256color", "linux", "screen", "screen-256color",
                                 "tmux", "tmux-256color", "rxvt", "rxvt-unicode"}) {
        // With an error pointer given, setupterm returns a failure instead of printing a message
        // and ending the process.
        int error = 0;
        ASSERT_EQ(setupterm(terminal, -1, &error), 0)
            << "no terminal description for " << terminal << " (package ncurses-base)";
        for (const Capability& capability : capabilities) {
            char* sequence = tigetstr(capability.name);
            // tigetstr gives null for an absent capability and -1 for a name that is no string
            // capability; neither can be decoded.
            ASSERT_TRUE(sequence != nullptr && sequence != reinterpret_cast<char*>(-1))
                << terminal << " " << capability.name;
            std::string expected{'\0', static_cast<char>(capability.scan)};
            // The message skips the sequence's first byte, the ESC, so that printing it does not
            // drive the terminal.
            EXPECT_EQ(Decode(sequence), std::vector<std::string>{expected})
                << terminal << " " << capability.name << " " << (sequence + 1);
        }
        // Frees what setupterm allocated for this terminal before the next one is loaded.
        del_curterm(cur_term);
    }
}

}  // namespace
