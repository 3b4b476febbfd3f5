/*
 * Cases a name in place in two passes: the first capitalises each letter that follows a
 * non-letter, the second restores a closing roman numeral.
 */
#include "screen/name_case.h"

#include <algorithm>
#include <cctype>

namespace ruf {

namespace {

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void ProperCaseName(std::string& name) {
    bool wordStart = true;
    for (char& c : name) {
        if (IsLetter(c)) {
            c = static_cast<char>(wordStart ? std::toupper(static_cast<unsigned char>(c))
                                            : std::tolower(static_cast<unsigned char>(c)));
            wordStart = false;
        } else {
            wordStart = true;
        }
    }

    // The first pass has already turned "iii" into "Iii", hence these mixed-case tails. With the
    // two-space minimum "john smith iii" ends as "John Smith III", while "li iv" stays "Li Iv".
    const bool numeral = EndsWith(name, " Ii") || EndsWith(name, " Iii") || EndsWith(name, " Iv");
    if (numeral && std::count(name.begin(), name.end(), ' ') >= 2) {
        for (size_t i = name.rfind(' ') + 1; i < name.size(); ++i) {
            name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
        }
    }
}

}  // namespace ruf
