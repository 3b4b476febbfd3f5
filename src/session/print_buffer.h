// PrintAt's working strings, kept in the display state between prints so that printing
// allocates only while they grow.
#pragma once

#include <string>

namespace ruf {

// A text with its colour markup worked out.
struct MarkedUpText {
    std::string coloured;  // base colour sequence, text with every pair as ANSI colours
    // What a terminal without colour receives and what centring measures: the text less
    // every prefix code before a delimiter and the first two remaining delimiters of each
    // pair coloured (so it can differ from the coloured text without its colours).
    std::string visible;
};

struct PrintBuffer {
    std::string text;
    MarkedUpText marked;
    std::string output;
    bool inUse = false;
};

}  // namespace ruf
