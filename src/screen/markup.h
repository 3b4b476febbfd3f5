// The colour markup language: paired delimiters around coloured text, "*" for the dark
// colour and "%" for blinking, turned into ANSI colour sequences.
#pragma once

#include <string>
#include <string_view>

#include "session/print_buffer.h"

namespace ruf {

struct DoorSession;

// Appends the joined 10-character colour sequence, with the blink edit when blink is set.
void AppendColorSequence(std::string& out, DoorSession& session, int fg, int bg, bool blink);
std::string ColorSequence(DoorSession& session, int fg, int bg, bool blink);

// Fills result (whose strings keep their room); fg, bg and blink are the base colour; with
// markup off the text is taken literally.
void ApplyMarkup(DoorSession& session, std::string_view text, int fg, int bg, bool blink,
                 bool markup, bool suppressPairs, MarkedUpText& result);

}  // namespace ruf
