// A caller's name in capitalised words.
#pragma once

#include <string>

namespace ruf {

// Capitalises every word (apostrophes and hyphens start one) and lowers the rest; a trailing
// II, III or IV of a name of three or more words stays upper case. Changes the name in place.
void ProperCaseName(std::string& name);

}  // namespace ruf
