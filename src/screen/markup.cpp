#include "screen/markup.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "session/session.h"

namespace ruf {

namespace {

constexpr std::string_view kDelimiters = "~`@^|{}";
constexpr std::array<int, 7> kPairColours = {9, 10, 11, 12, 13, 14, 15};
// The reset before every pair's colour and before the base colour that follows a pair.
constexpr std::string_view kResetColours = "\x1b[0m";

// Each byte's place in kDelimiters, -1 for a byte that is no delimiter.
constexpr std::array<int8_t, 256> kDelimiterKinds = [] {
    std::array<int8_t, 256> kinds{};
    kinds.fill(-1);
    for (size_t kind = 0; kind < kDelimiters.size(); ++kind)
        kinds[static_cast<unsigned char>(kDelimiters[kind])] = static_cast<int8_t>(kind);
    return kinds;
}();

int DelimiterKind(char c) {
    return kDelimiterKinds[static_cast<unsigned char>(c)];
}

bool IsDelimiter(char c) {
    return DelimiterKind(c) >= 0;
}

// The foreground and background pieces of an ANSI colour sequence (after the ESC), all of one
// length each so that a sequence is joined by fixed-size copies.
constexpr size_t kForegroundLength = 6;
constexpr size_t kBackgroundLength = 3;
constexpr size_t kJoinedLength = 1 + kForegroundLength + kBackgroundLength;
constexpr std::array<std::string_view, 16> kForeground = {
    "[0;30;", "[0;34;", "[0;32;", "[0;36;", "[0;31;", "[0;35;", "[0;33;", "[0;37;",
    "[1;30;", "[1;34;", "[1;32;", "[1;36;", "[1;31;", "[1;35;", "[1;33;", "[1;37;"};
constexpr std::array<std::string_view, 8> kBackground = {"40m", "44m", "42m", "46m",
                                                         "41m", "45m", "43m", "47m"};
static_assert(std::ranges::all_of(kForeground, [](std::string_view p) {
    return p.size() == kForegroundLength;
}));
static_assert(std::ranges::all_of(kBackground, [](std::string_view p) {
    return p.size() == kBackgroundLength;
}));

void AnsiColor(DoorSession& session, int fg, int bg, std::string_view& fgPiece,
               std::string_view& bgPiece) {
    bool colour = session.display.colorGraphics;
    fgPiece = (colour && fg >= 0 && fg <= 15) ? kForeground[fg] : kForeground[15];
    bgPiece = (colour && bg >= 0 && bg <= 7) ? kBackground[bg] : kBackground[0];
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

// Takes out the first `counts[kind]` delimiters of each kind left in the visible text (fewer
// when the prefix codes took some).
void DropFirstDelimiters(std::string& visible, std::array<int, kDelimiters.size()> counts) {
    size_t kept = 0;
    for (char c : visible) {
        int kind = DelimiterKind(c);
        if (kind >= 0 && counts[kind] > 0) {
            --counts[kind];
            continue;
        }
        visible[kept++] = c;
    }
    visible.resize(kept);
}

}  // namespace

void AppendColorSequence(std::string& out, DoorSession& session, int fg, int bg, bool blink) {
    std::string_view fgPiece;
    std::string_view bgPiece;
    AnsiColor(session, fg, bg, fgPiece, bgPiece);
    // Joined here and appended once: the string's own appends check their room piece by piece.
    std::array<char, 2 * kJoinedLength> joined;
    size_t length = 0;
    auto join = [&] {
        joined[length] = kEscape[0];
        std::memcpy(&joined[length + 1], fgPiece.data(), kForegroundLength);
        std::memcpy(&joined[length + 1 + kForegroundLength], bgPiece.data(), kBackgroundLength);
        length += kJoinedLength;
    };
    // A dark colour blinks through its "0"; a bright one keeps its bold and adds a blink copy.
    if (blink && !(fg >= 0 && fg <= 7)) join();
    const size_t last = length;
    join();
    if (blink) joined[last + 2] = '5';
    out.append(joined.data(), length);
}

std::string ColorSequence(DoorSession& session, int fg, int bg, bool blink) {
    std::string joined;
    AppendColorSequence(joined, session, fg, bg, blink);
    return joined;
}

void ApplyMarkup(DoorSession& session, std::string_view text, int fg, int bg, bool blink,
                 bool markup, bool suppressPairs, MarkedUpText& result) {
    std::string& coloured = result.coloured;
    coloured.clear();
    AppendColorSequence(coloured, session, fg, bg, blink);
    const size_t baseLength = coloured.size();
    result.visible.assign(text);
    if (!markup) {
        coloured.append(text);
        return;
    }
    // The visible text is its own edit of the text, not the coloured text without colours:
    // the prefix codes go wherever they stand before a delimiter, and then two delimiters
    // for each pair the scan below colours.
    if (text.find_first_of("*%") != std::string_view::npos) StripMarkupCodes(result.visible, 1);
    if (suppressPairs) {
        coloured.append(text);
        return;
    }

    // One pass from the left: each delimiter pairs with the next one of its kind, an odd last
    // one is text. The colour sequences hold no delimiter and no prefix code, so the text
    // written so far ends with the codes standing before the delimiter in the text.
    std::array<bool, kDelimiters.size()> inPair{};
    std::array<int, kDelimiters.size()> delimitersTaken{};
    size_t at = 0;
    while (at < text.size()) {
        size_t run = at;
        while (run < text.size() && !IsDelimiter(text[run])) ++run;
        coloured.append(text, at, run - at);
        if (run == text.size()) break;
        const char delimiter = text[run];
        const int kind = DelimiterKind(delimiter);
        at = run + 1;
        if (inPair[kind]) {
            inPair[kind] = false;
            coloured += kResetColours;
            coloured.append(coloured, 0, baseLength);
            continue;
        }
        if (text.find(delimiter, at) == std::string_view::npos) {
            coloured += delimiter;
            continue;
        }
        inPair[kind] = true;
        delimitersTaken[kind] += 2;
        int colour = kPairColours[kind];
        bool pairBlinks = false;
        size_t prefix = 0;
        const std::string_view before(coloured);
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
        coloured.resize(coloured.size() - prefix);
        coloured += kResetColours;
        AppendColorSequence(coloured, session, colour, bg, pairBlinks);
    }
    DropFirstDelimiters(result.visible, delimitersTaken);
}

}  // namespace ruf
