#include "terminal/key_decoder.h"

#include <cctype>

#include "terminal/cp437.h"

namespace ruf {

namespace {

constexpr char kEsc = 27;
// Longest CSI/SS3 sequence taken apart; anything longer is line noise.
constexpr size_t kMaxSequence = 32;

bool IsParameterOrIntermediate(unsigned char c) {
    return c >= 0x20 && c <= 0x3F;
}

constexpr int kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77;
constexpr int kScanHome = 71, kScanEnd = 79, kScanPgUp = 73, kScanPgDn = 81;
constexpr int kScanIns = 82, kScanDel = 83, kScanBackTab = 15;
constexpr int kScanF1 = 59, kScanF11 = 133;

// PC scan codes of the letter keys A-Z, which Alt-letter reports.
constexpr int kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// What the bytes at the front of the buffer are. kOverflow: a sequence too long to be a key.
enum class Outcome { kKey, kDropped, kNeedMore, kOverflow };
struct Step {
    Outcome outcome;
    size_t length = 0;
    std::string key;
};

Step Key(size_t length, std::string key) {
    return {Outcome::kKey, length, std::move(key)};
}
Step Dropped(size_t length) {
    return {Outcome::kDropped, length, ""};
}
Step NeedMore() {
    return {Outcome::kNeedMore, 0, ""};
}
Step Overflow(size_t length) {
    return {Outcome::kOverflow, length, ""};
}

std::string Extended(int scan) {
    return std::string{'\0', static_cast<char>(scan)};
}

bool IsLetter(unsigned char c) {
    return std::isalpha(c) && c < 0x80;
}

std::string AltLetter(unsigned char letter) {
    return Extended(kLetterScan[std::toupper(letter) - 'A']);
}

int FunctionScan(int n) {
    return n <= 10 ? kScanF1 + n - 1 : kScanF11 + n - 11;
}

bool IsFinal(unsigned char c) {
    return c >= 0x40 && c <= 0x7E;
}

// Keys named by the last byte of CSI or SS3 (cursor keys, F1-F4, with or without modifiers).
std::string LetterFinalKey(unsigned char final) {
    switch (final) {
        case 'A':
            return Extended(kScanUp);
        case 'B':
            return Extended(kScanDown);
        case 'C':
            return Extended(kScanRight);
        case 'D':
            return Extended(kScanLeft);
        case 'H':
            return Extended(kScanHome);
        case 'F':
            return Extended(kScanEnd);
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            return Extended(FunctionScan(final - 'P' + 1));
        // rxvt's arrows with Shift (CSI) or Ctrl (SS3) held.
        case 'a':
            return Extended(kScanUp);
        case 'b':
            return Extended(kScanDown);
        case 'c':
            return Extended(kScanRight);
        case 'd':
            return Extended(kScanLeft);
        default:
            return "";
    }
}

// Keys of the CSI n ~ form (VT220 editing keys and function keys, rxvt Home/End).
std::string TildeKey(int n) {
    switch (n) {
        case 1:
        case 7:
            return Extended(kScanHome);
        case 2:
            return Extended(kScanIns);
        case 3:
            return Extended(kScanDel);
        case 4:
        case 8:
            return Extended(kScanEnd);
        case 5:
            return Extended(kScanPgUp);
        case 6:
            return Extended(kScanPgDn);
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return Extended(FunctionScan(n - 10));
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return Extended(FunctionScan(n - 11));
        case 23:
        case 24:
            return Extended(FunctionScan(n - 12));
        default:
            return "";
    }
}

// Decodes a complete CSI sequence from its parameter bytes and final byte; modifiers
// (the ";mod" of xterm, rxvt's $ ^ @ finals) name the same key.
std::string CsiKey(std::string_view params, unsigned char final) {
    int first = 0;
    for (char c : params) {
        if (c == ';') break;
        if (c < '0' || c > '9') return "";  // private forms: not keys
        first = first * 10 + (c - '0');
        if (first > 99) return "";
    }
    if (final == '~' || final == '$' || final == '^' || final == '@') return TildeKey(first);
    if (first > 1) return "";
    if (final == 'Z') return Extended(kScanBackTab);
    return LetterFinalKey(final);
}

Step RxvtShiftedKey(std::string_view params, size_t dollarAt) {
    std::string key = CsiKey(params, '$');
    if (key.empty()) return Dropped(dollarAt + 1);
    return Key(dollarAt + 1, key);
}

Step ControlSequence(std::string_view in, bool atEnd) {
    // The Linux console's F1-F5: ESC [ [ A .. ESC [ [ E.
    if (in.size() > 2 && in[2] == '[') {
        if (in.size() < 4) return atEnd ? Dropped(in.size()) : NeedMore();
        auto f = static_cast<unsigned char>(in[3]);
        if (f >= 'A' && f <= 'E') return Key(4, Extended(FunctionScan(f - 'A' + 1)));
        return Dropped(IsFinal(f) ? 4u : 3u);
    }
    size_t i = 2;
    while (i < in.size() && in[i] >= 0x30 && in[i] <= 0x3F) ++i;
    size_t paramsEnd = i;
    // rxvt ends its Shift editing keys with "$" after a bare number (ESC [ 2 $), a byte that
    // elsewhere only brings in a final one.
    std::string_view params = in.substr(2, paramsEnd - 2);
    bool bareNumber = !params.empty() && params.find_first_not_of("0123456789") == params.npos;
    if (bareNumber && i < in.size() && in[i] == '$') return RxvtShiftedKey(params, i);
    while (i < in.size() && in[i] >= 0x20 && in[i] <= 0x2F) ++i;
    if (i >= kMaxSequence) return Overflow(i);
    if (i == in.size()) return atEnd ? Dropped(i) : NeedMore();
    auto final = static_cast<unsigned char>(in[i]);
    // A control or ESC inside the sequence breaks it off; that byte starts anew.
    if (!IsFinal(final)) return Dropped(i);
    std::string key;
    if (paramsEnd == i) key = CsiKey(params, final);
    if (key.empty()) return Dropped(i + 1);
    return Key(i + 1, key);
}

Step Ss3Sequence(std::string_view in, bool atEnd) {
    size_t i = 2;
    while (i < in.size() && ((in[i] >= '0' && in[i] <= '9') || in[i] == ';')) ++i;
    if (i >= kMaxSequence) return Overflow(i);
    if (i == in.size()) {
        if (!atEnd) return NeedMore();
        // ESC O and nothing after it was Alt-O.
        if (i == 2) return Key(2, AltLetter('O'));
        return Dropped(i);
    }
    auto final = static_cast<unsigned char>(in[i]);
    if (!IsFinal(final)) {
        if (i == 2) return Key(2, AltLetter('O'));
        return Dropped(i);
    }
    std::string key = LetterFinalKey(final);
    if (key.empty()) return Dropped(i + 1);
    return Key(i + 1, key);
}

Step Utf8Sequence(std::string_view in, bool atEnd) {
    auto lead = static_cast<unsigned char>(in[0]);
    // A byte that starts no UTF-8 character is a letter with the eighth (meta) bit: Alt.
    auto meta = [lead]() -> Step {
        auto letter = static_cast<unsigned char>(lead & 0x7F);
        if (IsLetter(letter)) return Key(1, AltLetter(letter));
        return Dropped(1);
    };
    size_t need = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (need == 0 || lead > 0xF4) return meta();
    char32_t glyph = lead & (0x7F >> need);
    for (size_t i = 1; i < need; ++i) {
        if (i == in.size()) {
            if (!atEnd) return NeedMore();
            return i == 1 ? meta() : Dropped(i);
        }
        auto c = static_cast<unsigned char>(in[i]);
        if ((c & 0xC0) != 0x80) return meta();
        glyph = (glyph << 6) | (c & 0x3F);
    }
    // Typed letters such as ä reach the door as the PC's own codes.
    int code = Cp437HighCode(glyph);
    if (code < 0) return Dropped(need);
    return Key(need, std::string(1, static_cast<char>(code)));
}

Step Escape(std::string_view in, bool atEnd) {
    if (in.size() == 1) {
        if (atEnd) return Key(1, std::string(1, kEsc));
        return NeedMore();
    }
    auto c = static_cast<unsigned char>(in[1]);
    if (c == '[') return ControlSequence(in, atEnd);
    if (c == 'O') return Ss3Sequence(in, atEnd);
    if (IsLetter(c)) return Key(2, AltLetter(c));
    // ESC before a control (another ESC, Enter, ...) is the ESC key; that key follows.
    if (c < 0x20 || c == 0x7F) return Key(1, std::string(1, kEsc));
    return Dropped(2);  // Alt with a key the door has no code for
}

Step Next(std::string_view in, bool atEnd) {
    auto b = static_cast<unsigned char>(in[0]);
    if (b == kEsc) return Escape(in, atEnd);
    if (b >= 0x80) return Utf8Sequence(in, atEnd);
    if (b == 0) return Dropped(1);  // would read as the start of an extended key
    if (b == 127 || b == 8) return Key(1, "\b");
    if (b == '\r' || b == '\n') return Key(1, "\r");
    return Key(1, std::string(1, static_cast<char>(b)));
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes) {
    buffer_.append(bytes);
    Decode(false);
}

void KeyDecoder::Settle() {
    Decode(true);
}

std::string KeyDecoder::ReadKey() {
    if (keys_.empty()) return "";
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

void KeyDecoder::Clear() {
    buffer_.clear();
    keys_.clear();
    skipping_ = false;
}

void KeyDecoder::Decode(bool atEnd) {
    // A terminal that ends lines with CR LF sends one Enter, not two.
    bool afterCr = false;
    size_t pos = 0;
    while (pos < buffer_.size()) {
        std::string_view rest(buffer_.data() + pos, buffer_.size() - pos);
        auto first = static_cast<unsigned char>(rest[0]);
        if (skipping_) {
            if (IsParameterOrIntermediate(first) || IsFinal(first)) ++pos;
            if (!IsParameterOrIntermediate(first)) skipping_ = false;
            continue;
        }
        if (afterCr && rest[0] == '\n') {
            afterCr = false;
            ++pos;
            continue;
        }
        Step step = Next(rest, atEnd);
        if (step.outcome == Outcome::kNeedMore) break;
        afterCr = rest[0] == '\r';
        if (step.outcome == Outcome::kOverflow) skipping_ = true;
        if (step.outcome == Outcome::kKey) keys_.push_back(std::move(step.key));
        pos += step.length;
    }
    buffer_.erase(0, pos);
}

}  // namespace ruf
