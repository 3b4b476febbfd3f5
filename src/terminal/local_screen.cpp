/*
 * Interprets the bytes written to the screen as a small state machine over plain text, an escape
 * just begun, and the parameters of a sequence. Runs of showable bytes go straight into the cell
 * array. An ESC first tries a fast path that changes nothing unless the whole sequence is there,
 * then the general parse, whose state lives in members so that a sequence may be split across
 * writes. Both paths share the attribute table and the cursor move. The rest keeps the cursor
 * within the grid, which the unchecked cell indexing relies on, and raises the generation for
 * renderers.
 */
#include "terminal/local_screen.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace ruf {

namespace {

constexpr uint8_t kEsc = 27;

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white) to PC colours.
constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// One number of a colour sequence as what it keeps of the attribute and what it sets;
// numbers past the table change nothing.
struct RenditionEdit {
    uint8_t keep = 0xFF;
    uint8_t set = 0;
};
// Numbers not filled in keep the default edit, which leaves the attribute as it is. Number 1 sets
// only the bright bit and 22 clears only that bit, so brightness and colour can be changed
// independently.
constexpr std::array<RenditionEdit, 48> kRenditions = [] {
    std::array<RenditionEdit, 48> table{};
    table[0] = {0x00, 0x07};
    table[1] = {0xFF, 0x08};
    table[5] = {0xFF, 0x80};
    table[22] = {0xF7, 0x00};
    table[25] = {0x7F, 0x00};
    for (int colour = 0; colour < 8; ++colour) {
        // The foreground mask spares bright, background and blink: 31 turns 0x0F into 0x0C. The
        // background mask spares blink and the whole foreground: 44 turns 0x07 into 0x17.
        table[30 + colour] = {0xF8, kAnsiToPc[colour]};
        table[40 + colour] = {0x8F, static_cast<uint8_t>(kAnsiToPc[colour] << 4)};
    }
    return table;
}();

inline uint8_t Rendition(uint8_t attr, int value) {
    // Parsed numbers can reach 9999, so the range is checked before indexing.
    if (value < 0 || value >= static_cast<int>(kRenditions.size())) return attr;
    const RenditionEdit edit = kRenditions[value];
    return static_cast<uint8_t>((attr & edit.keep) | edit.set);
}

constexpr bool IsDigit(char ch) {
    // A byte below "0" gives a negative difference that wraps to a huge unsigned value, so one
    // comparison covers both ends.
    return static_cast<unsigned>(ch - '0') <= 9;
}

// A number of one or two digits at `at` (below `end`) that a byte other than a digit ends.
inline const char* ShortNumber(const char* at, const char* end, int& value) {
    // Null also covers a third digit and a number that runs up to `end`, since more of it may come
    // with the next write.
    if (at >= end || !IsDigit(*at)) return nullptr;
    value = *at++ - '0';
    if (at < end && IsDigit(*at)) value = value * 10 + (*at++ - '0');
    return at < end && !IsDigit(*at) ? at : nullptr;
}

int Clamp(int value, int low, int high) {
    // The lower bound wins should the two ever cross.
    return std::max(low, std::min(value, high));
}

constexpr bool IsParameter(uint8_t ch) {
    return (ch >= '0' && ch <= '9') || ch == ';' || ch == '?' || ch == '=';
}

// The bytes below the blank that the console acts on instead of showing.
constexpr uint32_t kControls =
    1u << 0 | 1u << 7 | 1u << 8 | 1u << 9 | 1u << 10 | 1u << 13 | 1u << 26 | 1u << kEsc;
constexpr bool IsControl(uint8_t ch) {
    // The size test must come first, because shifting a 32-bit value by 32 or more is undefined.
    // Codes below 32 without a bit here are shown as characters.
    return ch < 32 && ((kControls >> ch) & 1u) != 0;
}

}  // namespace

void LocalScreen::Write(std::string_view bytes) {
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    // A sequence left open by the previous write takes its bytes first, or its tail would appear
    // as text.
    if (parse_ != Parse::kText) at = ContinueSequence(at, end);
    while (at < end) {
        const uint8_t ch = static_cast<uint8_t>(*at);
        if (!IsControl(ch)) {
            at = PutRun(at, end);
            continue;
        }
        ++at;
        if (ch == kEsc) {
            if (const char* after = CommonSequence(at, end)) {
                at = after;
                continue;
            }
            // Set before going on, so that an ESC as the last byte of a write is remembered for
            // the next one.
            parse_ = Parse::kEscape;
            at = ContinueSequence(at, end);
        } else {
            Control(ch);
        }
    }
}

const char* LocalScreen::PutRun(const char* at, const char* end) {
    const uint8_t attr = attr_;
    for (;;) {
        // Up to the end of the cursor's row, kept in locals: the cells are bytes, which the
        // compiler must assume may alias the cursor.
        const int col = col_;
        // Needs a row of 1-25 and a column of 1-80, which the code that moves the cursor
        // maintains.
        Cell* cells = &cells_[(row_ - 1) * kCols + col - 1];
        const char* const start = at;
        const char* const rowEnd = at + std::min<std::ptrdiff_t>(end - at, kCols - col + 1);
        while (at < rowEnd && !IsControl(static_cast<uint8_t>(*at)))
            *cells++ = Cell{static_cast<uint8_t>(*at++), attr};
        if (at == start) return at;
        col_ = col + static_cast<int>(at - start);
        Changed();
        // The wrap happens as soon as column 80 is filled, so the cursor never rests at column 81.
        if (col_ > kCols) {
            col_ = 1;
            LineFeed();
        }
        // Stopping short of the row's end means a control byte was met; otherwise the row is full
        // and the run goes on in the next one.
        if (at < rowEnd || at == end) return at;
    }
}

void LocalScreen::MoveTo(int row, int col) {
    // Rows count from the top of the screen, not of the viewport: with a viewport of 3-24, row 1
    // lands on 3 and row 25 on 24.
    row_ = Clamp(row > 0 ? row : 1, viewTop_, viewBottom_);
    col_ = Clamp(col > 0 ? col : 1, 1, kCols);
    Changed();
}

const char* LocalScreen::CommonSequence(const char* at, const char* end) {
    // What the door sends most, whole in one write: a colour ("[0;37;40m"), the reset
    // ("[0m") and a position ("[12;34f"). They have the general parse's effect without it.
    if (end - at < 3 || at[0] != '[') return nullptr;
    if (at[1] == '0' && at[2] == 'm') {
        attr_ = Rendition(attr_, 0);
        Changed();
        return at + 3;
    }
    if (end - at >= 9 && at[2] == ';' && at[3] == '3' && at[5] == ';' && at[6] == '4' &&
        at[8] == 'm' && IsDigit(at[1]) && IsDigit(at[4]) && IsDigit(at[7])) {
        // Applied left to right, as the general parse does: "[1;33;44m" takes 0x07 to 0x0F, then
        // 0x0E, then 0x1E.
        attr_ = Rendition(Rendition(Rendition(attr_, at[1] - '0'), 30 + (at[4] - '0')),
                          40 + (at[7] - '0'));
        Changed();
        return at + 9;
    }
    int row = 0;
    int col = 0;
    const char* semicolon = ShortNumber(at + 1, end, row);
    if (semicolon == nullptr || *semicolon != ';') return nullptr;
    const char* final = ShortNumber(semicolon + 1, end, col);
    if (final == nullptr || (*final != 'f' && *final != 'H')) return nullptr;
    MoveTo(row, col);
    return final + 1;
}

const char* LocalScreen::ContinueSequence(const char* at, const char* end) {
    if (parse_ == Parse::kEscape) {
        if (at == end) return at;
        // ESC and the byte after it: only "[" begins a sequence; anything else is dropped.
        if (*at++ != '[') {
            parse_ = Parse::kText;
            return at;
        }
        parse_ = Parse::kParams;
        // Cleared only here, because the numbers must survive from one write to the next.
        params_.Start();
    }
    at = params_.Take(at, end);
    // The bytes ran out before a final one; the state stays in the parameters and the next write
    // resumes there.
    if (at == end) return at;
    parse_ = Parse::kText;
    RunSequence(params_, static_cast<uint8_t>(*at++));
    return at;
}

const char* LocalScreen::Parameters::Take(const char* at, const char* end) {
    // Kept in locals for the run, as PutRun keeps the cursor; past the bytes kept, the rest
    // of an overlong sequence is passed over.
    int separator = separators;
    bool digit = digits;
    int value = values[separator];
    const char* const kept = at + std::min<std::ptrdiff_t>(end - at, kMaxParamBytes - bytes);
    const char* const start = at;
    for (; at < kept; ++at) {
        const unsigned ch = static_cast<uint8_t>(*at);
        if (ch - '0' <= 9) {
            // The cap keeps a long run of digits from overflowing the int.
            value = std::min(value * 10 + static_cast<int>(ch - '0'), 9999);
            digit = true;
        } else if (ch == ';') {
            // The bound keeps the index inside the array. An empty number is stored as 0, so "5;"
            // yields 5 and 0.
            if (separator < kMaxParams - 1) {
                values[separator++] = value;
                value = 0;
            }
        } else if (ch != '?' && ch != '=') {
            break;
        }
    }
    bytes += static_cast<int>(at - start);
    while (at < end && IsParameter(static_cast<uint8_t>(*at))) ++at;
    values[separator] = value;
    separators = separator;
    digits = digit;
    return at;
}

void LocalScreen::SetViewport(int top, int bottom) {
    // The top is settled first because the bottom is clamped against it, which leaves at least one
    // row.
    viewTop_ = Clamp(top, 1, kRows);
    viewBottom_ = Clamp(bottom, viewTop_, kRows);
    row_ = Clamp(row_, viewTop_, viewBottom_);
}

void LocalScreen::SetCursor(int row, int col) {
    // Clamped to the screen, not the viewport, so the cursor can be put on a status row outside
    // the scrolling area.
    row_ = Clamp(row, 1, kRows);
    col_ = Clamp(col, 1, kCols);
    Changed();
}

void LocalScreen::SetCursorVisible(bool visible) {
    cursorVisible_ = visible;
    Changed();
}

void LocalScreen::ClearViewport() {
    for (int r = viewTop_; r <= viewBottom_; ++r)
        for (int c = 1; c <= kCols; ++c) cells_[(r - 1) * kCols + c - 1] = Cell{' ', attr_};
    row_ = viewTop_;
    col_ = 1;
    Changed();
}

void LocalScreen::SetCell(int row, int col, Cell cell) {
    if (row < 1 || row > kRows || col < 1 || col > kCols) return;
    cells_[(row - 1) * kCols + col - 1] = cell;
    Changed();
}

LocalScreen::Cell LocalScreen::At(int row, int col) const {
    if (row < 1 || row > kRows || col < 1 || col > kCols) return Cell{};
    return cells_[(row - 1) * kCols + col - 1];
}

std::string LocalScreen::RowText(int row) const {
    std::string text(kCols, ' ');
    if (row < 1 || row > kRows) return text;
    const Cell* cells = &cells_[(row - 1) * kCols];
    for (int c = 0; c < kCols; ++c) text[c] = static_cast<char>(cells[c].ch);
    return text;
}

void LocalScreen::PutChar(uint8_t ch) {
    // No byte is interpreted here: even a control code is stored as a character.
    cells_[(row_ - 1) * kCols + col_ - 1] = Cell{ch, attr_};
    Changed();
    if (++col_ > kCols) {
        col_ = 1;
        LineFeed();
    }
}

void LocalScreen::LineFeed() {
    // A cursor below the viewport is also brought back to its last row, and the viewport scrolls.
    if (row_ >= viewBottom_) {
        row_ = viewBottom_;
        ScrollUp();
    } else {
        ++row_;
    }
    Changed();
}

void LocalScreen::ScrollUp() {
    // Index r * kCols is the start of 1-based row r + 1, so each row receives the one below it.
    // Going downwards reads a row before it is overwritten. A one-row viewport skips the loop and
    // is just blanked.
    for (int r = viewTop_; r < viewBottom_; ++r)
        std::copy_n(&cells_[r * kCols], kCols, &cells_[(r - 1) * kCols]);
    std::fill_n(&cells_[(viewBottom_ - 1) * kCols], kCols, Cell{' ', attr_});
}

void LocalScreen::Control(uint8_t ch) {
    switch (ch) {
        case 8:
            if (col_ > 1) --col_;
            break;
        case 9:
            // Tab stops are columns 1, 9, 17 and so on: column 8 goes to 9, column 9 to 17, and
            // anything from 73 stops at 80.
            col_ = std::min(kCols, ((col_ - 1) / 8 + 1) * 8 + 1);
            break;
        case 10:
            // The column is kept, and LineFeed has already counted the change.
            LineFeed();
            return;
        case 13:
            col_ = 1;
            break;
        default:  // NUL padding, the bell (heard, not shown), the DOS end-of-file mark
            return;
    }
    Changed();
}

void LocalScreen::RunSequence(const Parameters& params, uint8_t final) {
    const std::array<int, kMaxParams>& values = params.values;
    const int count = params.Count();
    // A missing number and an explicit 0 both give the fallback, so "[0A" moves up one row like
    // "[A".
    auto arg = [&](int i, int fallback) {
        return (i < count && values[i] > 0) ? values[i] : fallback;
    };

    switch (final) {
        case 'H':
        case 'f':
            MoveTo(arg(0, 0), arg(1, 0));
            break;
        case 'A':
            row_ = Clamp(row_ - arg(0, 1), viewTop_, viewBottom_);
            break;
        case 'B':
            row_ = Clamp(row_ + arg(0, 1), viewTop_, viewBottom_);
            break;
        case 'C':
            col_ = Clamp(col_ + arg(0, 1), 1, kCols);
            break;
        case 'D':
            col_ = Clamp(col_ - arg(0, 1), 1, kCols);
            break;
        case 's':
            savedRow_ = row_;
            savedCol_ = col_;
            break;
        case 'u':
            // The viewport may have changed since the save, so the row is clamped again; the
            // column limits are fixed.
            row_ = Clamp(savedRow_, viewTop_, viewBottom_);
            col_ = savedCol_;
            break;
        case 'J':
            ClearViewport();
            break;
        case 'K':
            for (int c = col_; c <= kCols; ++c)
                cells_[(row_ - 1) * kCols + c - 1] = Cell{' ', attr_};
            break;
        case 'm':
            // A bare "[m" has no numbers and means reset.
            if (count == 0) attr_ = Rendition(attr_, 0);
            for (int i = 0; i < count; ++i) attr_ = Rendition(attr_, values[i]);
            break;
        default:
            break;
    }
    // Counted even when the final byte did nothing; a renderer then compares the cells and finds
    // no difference.
    Changed();
}

}  // namespace ruf
