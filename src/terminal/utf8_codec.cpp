#include "terminal/utf8_codec.h"

#include "terminal/cp437.h"

namespace ruf {

namespace {

constexpr uint8_t kEsc = 27;

// The controls a terminal acts on and a PC screen does not draw.
bool KeptControl(uint8_t byte) {
    switch (byte) {
        case 0:   // padding
        case 7:   // bell
        case 8:   // backspace
        case 9:   // tab
        case 10:  // line feed
        case 13:  // carriage return
        case 26:  // DOS end-of-file mark
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string Cp437ToUtf8::Encode(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size() + cp437.size() / 2);
    for (char c : cp437) {
        auto byte = static_cast<uint8_t>(c);
        switch (escape_) {
            case Escape::kAfterEsc:
                out += c;
                escape_ = byte == '[' ? Escape::kParameters : Escape::kNone;
                continue;
            case Escape::kParameters:
                out += c;
                // Parameter and intermediate bytes go on; anything else ends the sequence.
                if (byte < 0x20 || byte > 0x3F) escape_ = Escape::kNone;
                continue;
            case Escape::kNone:
                break;
        }
        if (byte == kEsc) {
            out += c;
            escape_ = Escape::kAfterEsc;
        } else if (KeptControl(byte) || (byte >= 0x20 && byte < 0x7F)) {
            out += c;
        } else {
            AppendCp437Utf8(out, byte);
        }
    }
    return out;
}

std::string Utf8ToCp437::Decode(std::string_view utf8) {
    std::string out;
    for (char c : utf8) {
        auto byte = static_cast<uint8_t>(c);
        if (needed_ > 0) {
            if ((byte & 0xC0) == 0x80) {
                code_ = code_ << 6 | (byte & 0x3F);
                if (--needed_ == 0) Finish(out);
                continue;
            }
            needed_ = 0;  // cut short: the new byte starts afresh
        }
        if (byte < 0x80) {
            out += c;
        } else if (byte >= 0xC2 && byte <= 0xDF) {
            code_ = byte & 0x1F;
            needed_ = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            code_ = byte & 0x0F;
            needed_ = 2;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            code_ = byte & 0x07;
            needed_ = 3;
        }
        // A lone continuation byte, or one that can start no character, is left out.
        length_ = needed_ + 1;
    }
    return out;
}

void Utf8ToCp437::Finish(std::string& out) {
    static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code_ < kShortest[length_]) return;  // overlong: a character dressed up as another
    int code = Cp437HighCode(code_);
    if (code < 0 && lowGlyphs_) code = Cp437LowCode(code_);
    if (code >= 0) out += static_cast<char>(code);
}

}  // namespace ruf
