#include "terminal/local_screen.h"

#include <algorithm>
#include <cstddef>

namespace ruf {

namespace {

constexpr uint8_t kEsc = 27;

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white) to PC colours.
constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int Clamp(int value, int low, int high) {
    return std::max(low, std::min(value, high));
}

constexpr bool IsParameter(uint8_t ch) {
    return (ch >= '0' && ch <= '9') || ch == ';' || ch == '?' || ch == '=';
}

// The bytes below the blank that the console acts on instead of showing.
constexpr uint32_t kControls =
    1u << 0 | 1u << 7 | 1u << 8 | 1u << 9 | 1u << 10 | 1u << 13 | 1u << 26 | 1u << kEsc;
constexpr bool IsControl(uint8_t ch) {
    return ch < 32 && ((kControls >> ch) & 1u) != 0;
}

}  // namespace

void LocalScreen::Write(std::string_view bytes) {
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    if (parse_ != Parse::kText) at = ContinueSequence(at, end);
    while (at < end) {
        at = PutRun(at, end);
        if (at == end) break;
        const uint8_t ch = static_cast<uint8_t>(*at++);
        if (ch == kEsc) {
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
        Cell* cells = &cells_[(row_ - 1) * kCols + col - 1];
        const char* const start = at;
        const char* const rowEnd = at + std::min<std::ptrdiff_t>(end - at, kCols - col + 1);
        while (at < rowEnd && !IsControl(static_cast<uint8_t>(*at)))
            *cells++ = Cell{static_cast<uint8_t>(*at++), attr};
        if (at == start) return at;
        col_ = col + static_cast<int>(at - start);
        Changed();
        if (col_ > kCols) {
            col_ = 1;
            LineFeed();
        }
        if (at < rowEnd || at == end) return at;
    }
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
        params_.Start();
    }
    at = params_.Take(at, end);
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
            value = std::min(value * 10 + static_cast<int>(ch - '0'), 9999);
            digit = true;
        } else if (ch == ';') {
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
    viewTop_ = Clamp(top, 1, kRows);
    viewBottom_ = Clamp(bottom, viewTop_, kRows);
    row_ = Clamp(row_, viewTop_, viewBottom_);
}

void LocalScreen::SetCursor(int row, int col) {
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
    cells_[(row_ - 1) * kCols + col_ - 1] = Cell{ch, attr_};
    Changed();
    if (++col_ > kCols) {
        col_ = 1;
        LineFeed();
    }
}

void LocalScreen::LineFeed() {
    if (row_ >= viewBottom_) {
        row_ = viewBottom_;
        ScrollUp();
    } else {
        ++row_;
    }
    Changed();
}

void LocalScreen::ScrollUp() {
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
            col_ = std::min(kCols, ((col_ - 1) / 8 + 1) * 8 + 1);
            break;
        case 10:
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
    auto arg = [&](int i, int fallback) {
        return (i < count && values[i] > 0) ? values[i] : fallback;
    };

    switch (final) {
        case 'H':
        case 'f':
            row_ = Clamp(arg(0, 1), viewTop_, viewBottom_);
            col_ = Clamp(arg(1, 1), 1, kCols);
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
            if (count == 0) attr_ = 0x07;
            for (int i = 0; i < count; ++i) {
                int v = values[i];
                if (v == 0) {
                    attr_ = 0x07;
                } else if (v == 1) {
                    attr_ |= 0x08;
                } else if (v == 5) {
                    attr_ |= 0x80;
                } else if (v == 22) {
                    attr_ &= ~0x08;
                } else if (v == 25) {
                    attr_ &= 0x7F;
                } else if (v >= 30 && v <= 37) {
                    attr_ = (attr_ & 0xF8) | kAnsiToPc[v - 30];
                } else if (v >= 40 && v <= 47) {
                    attr_ = (attr_ & 0x8F) | (kAnsiToPc[v - 40] << 4);
                }
            }
            break;
        default:
            break;
    }
    Changed();
}

}  // namespace ruf
