#include "screen/markup.h"

#include <array>
#include <string_view>

#include "session/session.h"

namespace ruf {

namespace {

constexpr std::string_view kDelimiters = "~`@^|{}";
constexpr std::array<int, 7> kPairColours = {9, 10, 11, 12, 13, 14, 15};

bool IsDelimiter(char c) {
    return kDelimiters.find(c) != std::string_view::npos;
}

int PairColour(char delimiter) {
    return kPairColours[kDelimiters.find(delimiter)];
}

// The foreground and background pieces of an ANSI colour sequence (after the ESC).
void AnsiColor(DoorSession& session, int fg, int bg, const char*& fgPiece, const char*& bgPiece) {
    static constexpr std::array<const char*, 16> kForeground = {
        "[0;30;", "[0;34;", "[0;32;", "[0;36;", "[0;31;", "[0;35;", "[0;33;", "[0;37;",
        "[1;30;", "[1;34;", "[1;32;", "[1;36;", "[1;31;", "[1;35;", "[1;33;", "[1;37;"};
    static constexpr std::array<const char*, 8> kBackground = {"40m", "44m", "42m", "46m",
                                                               "41m", "45m", "43m", "47m"};
    bool colour = session.display.colorGraphics;
    fgPiece = (colour && fg >= 0 && fg <= 15) ? kForeground[fg] : "[1;37;";
    bgPiece = (colour && bg >= 0 && bg <= 7) ? kBackground[bg] : "40m";
}

// Removes the "*", "%" prefixes in front of delimiters, scanning from position start (1-based).
void StripMarkupCodes(std::string& text, int start) {
    auto matches = [&](size_t at, std::string_view prefix) {
        if (at + prefix.size() >= text.size()) return false;
        return text.compare(at, prefix.size(), prefix) == 0 &&
               IsDelimiter(text[at + prefix.size()]);
    };
    for (size_t at = start > 1 ? static_cast<size_t>(start - 1) : 0; at < text.size(); ++at) {
        if (matches(at, "%*") || matches(at, "*%")) text.erase(at, 3);
        if (matches(at, "*") || matches(at, "%")) text.erase(at, 2);
    }
}

// The first two occurrences of the delimiter left in the visible text (fewer when the
// prefix codes took one).
void RemoveFirstTwo(std::string& visible, char delimiter) {
    for (int n = 0; n < 2; ++n) {
        size_t at = visible.find(delimiter);
        if (at == std::string::npos) return;
        visible.erase(at, 1);
    }
}

}  // namespace

std::string ColorSequence(DoorSession& session, int fg, int bg, bool blink) {
    const char* fgPiece;
    const char* bgPiece;
    AnsiColor(session, fg, bg, fgPiece, bgPiece);
    std::string joined(kEscape);
    joined += fgPiece;
    joined += bgPiece;
    if (!blink) return joined;
    // A dark colour blinks through its "0"; a bright one keeps its bold and adds a blink copy.
    if (fg >= 0 && fg <= 7) {
        joined[2] = '5';
        return joined;
    }
    std::string twice = joined + joined;
    twice[12] = '5';
    return twice;
}

MarkedUpText ApplyMarkup(DoorSession& session, const std::string& text, int fg, int bg, bool blink,
                         bool markup, bool suppressPairs) {
    std::string base = ColorSequence(session, fg, bg, blink);
    MarkedUpText result{base + text, text};
    if (!markup) return result;
    // The visible text is its own edit of the text, not the coloured text without colours:
    // the prefix codes go wherever they stand before a delimiter, and then two delimiters
    // for each pair the scan below colours.
    if (text.find_first_of("*%") != std::string::npos) StripMarkupCodes(result.visible, 1);
    if (suppressPairs) return result;
    // The colour sequence holds no delimiter, so text without one has no pair to colour.
    if (text.find_first_of(kDelimiters) == std::string::npos) return result;

    std::string& coloured = result.coloured;
    size_t scan = 0;
    for (;;) {
        size_t open = coloured.find_first_of(kDelimiters, scan);
        if (open == std::string::npos) break;
        char delimiter = coloured[open];
        size_t close = coloured.find(delimiter, open + 1);
        if (close == std::string::npos) {
            scan = open + 1;
            continue;
        }
        int colour = PairColour(delimiter);
        bool pairBlinks = false;
        size_t prefix = 0;
        std::string_view before(coloured.data(), open);
        if (before.ends_with("%*") || before.ends_with("*%")) {
            prefix = 2;
            colour -= 8;
            pairBlinks = true;
        } else if (before.ends_with("*")) {
            prefix = 1;
            colour -= 8;
        } else if (before.ends_with("%")) {
            prefix = 1;
            pairBlinks = true;
        }
        std::string opening =
            std::string(kEscape) + "[0m" + ColorSequence(session, colour, bg, pairBlinks);
        std::string closing = std::string(kEscape) + "[0m" + base;
        coloured = coloured.substr(0, open - prefix) + opening +
                   coloured.substr(open + 1, close - open - 1) + closing +
                   coloured.substr(close + 1);
        RemoveFirstTwo(result.visible, delimiter);
        scan = open + 1;
    }
    return result;
}

}  // namespace ruf
