#include "terminal/frame_renderer.h"

#include "terminal/cp437.h"

namespace ruf {

namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to ANSI's.
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int kCols = LocalScreen::kCols;

// Bright foregrounds use the bright colour codes, not bold, so the font never changes.
int ForegroundCode(int fg) {
    return fg < 8 ? 30 + kPcToAnsi[fg] : 90 + kPcToAnsi[fg - 8];
}
int BackgroundCode(int bg) {
    return 40 + kPcToAnsi[bg];
}

void AppendParameter(std::string& params, int value) {
    if (!params.empty()) params += ';';
    params += std::to_string(value);
}

}  // namespace

std::string AttributeSgr(int from, uint8_t to) {
    int fg = to & 0x0F;
    int bg = (to >> 4) & 0x07;
    bool blink = (to & 0x80) != 0;
    std::string params;
    if (from < 0) {
        params = "0";
        AppendParameter(params, ForegroundCode(fg));
        AppendParameter(params, BackgroundCode(bg));
        if (blink) AppendParameter(params, 5);
    } else {
        if ((from & 0x0F) != fg) AppendParameter(params, ForegroundCode(fg));
        if (((from >> 4) & 0x07) != bg) AppendParameter(params, BackgroundCode(bg));
        if (((from & 0x80) != 0) != blink) AppendParameter(params, blink ? 5 : 25);
        if (params.empty()) return "";
    }
    return "\x1b[" + params + "m";
}

std::string FrameRenderer::Frame(const LocalScreen& screen) {
    std::string out;
    bool full = !valid_;
    if (full) {
        out = "\x1b[0m\x1b[?25l\x1b[2J";
        attr_ = -1;
        row_ = col_ = 0;
        cursorShown_ = false;
    }
    if (full || screen.Generation() != generation_) {
        const auto& cells = screen.Cells();
        for (int i = 0; i < LocalScreen::kRows * kCols; ++i) {
            if (!full && cells[i] == shown_[i]) continue;
            if (cursorShown_) {
                // The cursor would flicker across the screen while the cells are drawn.
                out += "\x1b[?25l";
                cursorShown_ = false;
            }
            MoveTo(out, i / kCols + 1, i % kCols + 1, screen);
            DrawCell(out, cells[i]);
        }
        shown_.assign(cells.begin(), cells.end());
        generation_ = screen.Generation();
        valid_ = true;
    }
    MoveTo(out, screen.CursorRow(), screen.CursorCol(), screen);
    if (screen.CursorVisible() != cursorShown_) {
        out += screen.CursorVisible() ? "\x1b[?25h" : "\x1b[?25l";
        cursorShown_ = screen.CursorVisible();
    }
    return out;
}

void FrameRenderer::MoveTo(std::string& out, int row, int col, const LocalScreen& screen) {
    if (row == row_ && col == col_) return;
    if (row == row_ && col_ > 0 && col > col_) {
        std::string forward = "\x1b[" + (col - col_ > 1 ? std::to_string(col - col_) : "") + "C";
        // Rewriting a few unchanged cells in the current colour is shorter than the move.
        std::string gap;
        bool sameColour = true;
        for (int c = col_; c < col && sameColour; ++c) {
            LocalScreen::Cell cell = screen.At(row, c);
            sameColour = cell.attr == attr_;
            AppendCp437Utf8(gap, cell.ch);
        }
        out += sameColour && gap.size() <= forward.size() ? gap : forward;
    } else if (col == 1) {
        out += row == 1 ? "\x1b[H" : "\x1b[" + std::to_string(row) + "H";
    } else {
        out += "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
    }
    row_ = row;
    col_ = col;
}

void FrameRenderer::DrawCell(std::string& out, LocalScreen::Cell cell) {
    if (cell.attr != attr_) {
        out += AttributeSgr(attr_, cell.attr);
        attr_ = cell.attr;
    }
    AppendCp437Utf8(out, cell.ch);
    // Past the last column the terminal's cursor depends on its width and wrap mode.
    if (++col_ > kCols) row_ = col_ = 0;
}

}  // namespace ruf
