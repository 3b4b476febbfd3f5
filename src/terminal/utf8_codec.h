// The caller's line for a terminal that speaks UTF-8, as two pure byte filters: the door's
// CP437 going out with every glyph as its character in UTF-8, and the caller's UTF-8 coming
// in as CP437. Files and the local screen stay CP437; only the line is converted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ruf {

class Cp437ToUtf8 {
  public:
    // Bytes drawn as glyphs (128-255, 127, and the low codes a PC screen draws, such as the
    // card suits) become UTF-8. What a terminal acts on stays: NUL, BEL, BS, TAB, LF, CR,
    // the end-of-file mark and ESC sequences, which may be split between calls.
    std::string Encode(std::string_view cp437);

  private:
    enum class Escape : uint8_t { kNone, kAfterEsc, kParameters };
    Escape escape_ = Escape::kNone;
};

class Utf8ToCp437 {
  public:
    // lowGlyphs: a character drawn at 1-31 or 127 (a heart, an arrow) gives that code, as a
    // screen that draws them wants; the door's keys leave them out, as 1-31 are controls.
    Utf8ToCp437() = default;
    explicit Utf8ToCp437(bool lowGlyphs) : lowGlyphs_(lowGlyphs) {}

    // ASCII as it is; a character the set draws at 128-255 as that code; a character with
    // no CP437 form, and a broken or overlong sequence, left out. Sequences may be split
    // between calls.
    std::string Decode(std::string_view utf8);
    // Forgets a sequence begun and not finished.
    void Reset() { needed_ = 0; }

  private:
    void Finish(std::string& out);

    bool lowGlyphs_ = false;
    char32_t code_ = 0;
    int needed_ = 0;  // continuation bytes still to come
    int length_ = 0;  // bytes of the sequence in all
};

}  // namespace ruf
