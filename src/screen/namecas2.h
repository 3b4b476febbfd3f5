// NAMECAS2: a caller's name in capitalised words.
#pragma once

#include <string>

namespace ruf {

// "o'BRIEN-smith" becomes "O'Brien-Smith"; a closing II, III or IV of a three-word name stays
// upper case.
void ProperCaseName(std::string& name);

}  // namespace ruf
