// The colour markup language: paired delimiters around coloured text, "*" for the dark
// colour and "%" for blinking, turned into ANSI colour sequences.
#pragma once

#include <string>

namespace ruf {

struct DoorSession;
struct MarkedUpText {
    std::string coloured;  // base colour sequence, text with every pair as ANSI colours
    // What a terminal without colour receives and what centring measures: the text less
    // every prefix code before a delimiter and the first two remaining delimiters of each
    // pair coloured (so it can differ from the coloured text without its colours).
    std::string visible;
};

// The joined 10-character colour sequence, with the blink edit when blink is set.
std::string ColorSequence(DoorSession& session, int fg, int bg, bool blink);

// fg, bg and blink are the base colour; with markup off the text is taken literally.
MarkedUpText ApplyMarkup(DoorSession& session, const std::string& text, int fg, int bg, bool blink,
                         bool markup, bool suppressPairs);

}  // namespace ruf
