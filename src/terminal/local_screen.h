// The local text screen: 80x25 cells of CP437 character and attribute, a text viewport, a
// cursor, and the console device's ANSI interpreter for what the door writes to it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ruf {

class LocalScreen {
  public:
    static constexpr int kRows = 25;
    static constexpr int kCols = 80;

    struct Cell {
        uint8_t ch = ' ';
        uint8_t attr = 0x07;
        bool operator==(const Cell&) const = default;
    };

    // The console device: text and ANSI sequences rendered as a PC console driver would.
    void Write(std::string_view bytes);
    // Teletype output of one character at the cursor in the current attribute.
    void PutChar(uint8_t ch);

    // Rows (1-based, inclusive) inside which text scrolls and clears happen.
    void SetViewport(int top, int bottom);
    int ViewTop() const { return viewTop_; }
    int ViewBottom() const { return viewBottom_; }

    void SetCursor(int row, int col);
    int CursorRow() const { return row_; }
    int CursorCol() const { return col_; }
    // What a position sequence ("ESC [ row ; col f") does: 0 is the first row or column, and
    // the row stays in the viewport.
    void MoveTo(int row, int col);
    // True while the bytes written so far end inside an escape sequence.
    bool InSequence() const { return parse_ != Parse::kText; }
    void SetCursorVisible(bool visible);
    bool CursorVisible() const { return cursorVisible_; }

    // Attribute = background x 16 + foreground, blink in bit 7.
    void SetAttribute(uint8_t attr) { attr_ = attr; }

    // Clears the viewport in the current attribute and homes the cursor to its top row.
    void ClearViewport();
    // Writes one cell directly (status rows, shell restore).
    void SetCell(int row, int col, Cell cell);
    Cell At(int row, int col) const;
    // The characters of one row, for tests and diagnostics.
    std::string RowText(int row) const;
    const std::array<Cell, kRows * kCols>& Cells() const { return cells_; }
    // Counts every change, so a renderer can skip unchanged frames.
    uint64_t Generation() const { return generation_; }

  private:
    static constexpr int kMaxParams = 16;
    static constexpr int kMaxParamBytes = 64;
    // A control sequence's parameters: the numbers so far (values[0..separators] are live),
    // the separators seen (at most 15 count), how many parameter bytes were kept (at most
    // 64; the rest are ignored) and whether any of them was a digit.
    struct Parameters {
        std::array<int, kMaxParams> values;
        int separators;
        int bytes;
        bool digits;
        void Start() {
            values[0] = 0;
            separators = 0;
            bytes = 0;
            digits = false;
        }
        // Takes the parameter bytes from `at`; returns where they stop.
        const char* Take(const char* at, const char* end);
        int Count() const { return (!digits && bytes == 0) ? 0 : separators + 1; }
    };

    // Puts the printable bytes from `at` (at least the first) at the cursor; returns where
    // they stop.
    const char* PutRun(const char* at, const char* end);
    // Runs one of the most common sequences when it stands whole after the ESC at `at`;
    // returns where it stops, or null for the general parse.
    const char* CommonSequence(const char* at, const char* end);
    // Goes on with the escape sequence begun (parse_ is not kText); returns where it stops.
    const char* ContinueSequence(const char* at, const char* end);
    void Control(uint8_t ch);
    void RunSequence(const Parameters& params, uint8_t final);
    void LineFeed();
    void ScrollUp();
    void Changed() { ++generation_; }

    std::array<Cell, kRows * kCols> cells_{};
    int viewTop_ = 1;
    int viewBottom_ = kRows;
    int row_ = 1;
    int col_ = 1;
    int savedRow_ = 1;
    int savedCol_ = 1;
    bool cursorVisible_ = true;
    uint8_t attr_ = 0x07;
    uint64_t generation_ = 0;

    enum class Parse { kText, kEscape, kParams };
    Parse parse_ = Parse::kText;
    Parameters params_{};
};

}  // namespace ruf
