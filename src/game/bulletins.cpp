// The plain and the ANSI score bulletin, laid out as the system lays them out.
#include "game/bulletins.h"

#include "game/record_formats.h"
#include "platform/files.h"
#include "session/session.h"

namespace ruf {

namespace {

constexpr char kCrLf[] = "\r\n";

// Spaces to the left of a text centred in 80 columns: 30 characters give 25. Text of 79 characters
// or more gives 0, never a negative count.
int Margin(const std::string& text) {
    int margin = (80 - static_cast<int>(text.size())) / 2;
    return margin > 0 ? margin : 0;
}

// Pads on the left: 125 in a width of 10 gets seven spaces. A number as wide as the field or wider
// is returned whole, not cut.
std::string RightAligned(int32_t score, size_t width) {
    std::string digits = std::to_string(score);
    return digits.size() >= width ? digits : std::string(width - digits.size(), ' ') + digits;
}

// The ANSI sequence that moves the cursor right without printing anything.
std::string Move(int columns) {
    return std::string(kEscape) + "[" + std::to_string(columns) + "C";
}

std::string Updated(const LocalTime& now) {
    return "Last updated on " + DateText(now) + " at " + ClockText(now);
}

std::string Label(size_t index, const TopTenEntry& entry) {
    return NumberText(static_cast<int64_t>(index + 1)) + ". " + entry.name;
}

}  // namespace

std::string AnsiBulletinName(const std::string& plainPath) {
    // The path is split first, so that a dot in a directory name is not taken for the start of the
    // extension.
    size_t separator = plainPath.find_last_of("\\/");
    std::string directory =
        separator == std::string::npos ? "" : plainPath.substr(0, separator + 1);
    std::string name = separator == std::string::npos ? plainPath : plainPath.substr(separator + 1);
    size_t dot = name.find('.');
    // Without an extension at most seven characters are kept: "TOPSCORE" gives "TOPSCORG",
    // "SCORES" gives "SCORESG".
    if (dot == std::string::npos) return directory + name.substr(0, 7) + "G";
    // An eight-character name gives up its last letter, so the new name still fits 8.3.
    size_t kept = dot == 8 ? 7 : dot;
    return directory + name.substr(0, kept) + "G" + name.substr(dot);
}

std::string PlainBulletin(const TopTen& list, const std::string& title, const LocalTime& now) {
    const std::string updated = Updated(now);
    std::string plain = std::string(static_cast<size_t>(Margin(title)), ' ') + title + kCrLf +
                        std::string(static_cast<size_t>(Margin(updated)), ' ') + updated + kCrLf +
                        std::string(79, '=') + kCrLf;
    for (size_t i = 0; i < list.entries.size(); ++i) {
        const bool last = i == list.entries.size() - 1;
        // The label starts at column 11 (10 for " 10."), the score field at column 57.
        std::string line = std::string(last ? 9 : 10, ' ') + Label(i, list.entries[i]);
        // Pads but never cuts, so a very long name pushes its score to the right instead of losing
        // letters.
        if (line.size() < 56) line.resize(56, ' ');
        plain += line + RightAligned(list.entries[i].score, 10) + kCrLf;
    }
    return plain + std::string(79, '=') + kCrLf;
}

// Same content as PlainBulletin, but with cursor moves in place of spaces and a colour set at the
// start of each line.
std::string AnsiBulletin(const TopTen& list, const std::string& title, const LocalTime& now) {
    const std::string esc = kEscape;
    const std::string updated = Updated(now);
    const std::string rule = esc + "[1;33;40m" + std::string(79, '\xCD') + kCrLf;
    std::string ansi = esc + "[1;37;40m" + Move(Margin(title)) + title + kCrLf + esc + "[1;32;40m" +
                       Move(Margin(updated)) + updated + kCrLf + rule;
    for (size_t i = 0; i < list.entries.size(); ++i) {
        const bool last = i == list.entries.size() - 1;
        const std::string label = Label(i, list.entries[i]);
        // The first entry is bright red, the others bright cyan.
        const std::string colour = esc + (i == 0 ? "[1;31;40m" : "[1;36;40m");
        // Move and gap add up to 60 columns with the label, so every score field starts at column
        // 61: 11 + 49 for one-digit places, 10 + 50 for the tenth. A 12-character label in the
        // first place leaves a gap of 37; one that fills the space gets no move.
        const int gap = (last ? 50 : 49) - static_cast<int>(label.size());
        ansi += colour + Move(last ? 10 : 11) + label + colour + (gap > 0 ? Move(gap) : "") +
                RightAligned(list.entries[i].score, 10) + kCrLf;
    }
    return ansi + rule;
}

}  // namespace ruf
