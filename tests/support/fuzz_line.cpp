// The caller's bytes on a socket or a UTF-8 line, as the line's filters take them: the same
// keys however the reads are cut, never more keys than bytes, and answers in proportion.
#include <algorithm>
#include <string>

#include "support/fuzz_entries.h"
#include "terminal/telnet_codec.h"
#include "terminal/utf8_codec.h"

namespace ruf::test {

namespace {

// Where the input is cut into two reads: chosen by its first byte.
size_t Cut(std::string_view input) {
    return input.empty() ? 0 : static_cast<uint8_t>(input[0]) % (input.size() + 1);
}

}  // namespace

void FuzzTelnetKeys(std::string_view input) {
    TelnetCodec whole;
    std::string keys = whole.Decode(input);
    Require(keys.size() <= input.size(), "telnet gave more keys than bytes");
    std::string replies = whole.TakeReplies();
    size_t requests = static_cast<size_t>(std::count(input.begin(), input.end(), '\xFF'));
    Require(replies.size() <= 3 * requests, "more telnet answers than requests");

    TelnetCodec pieces;
    size_t cut = Cut(input);
    std::string split = pieces.Decode(input.substr(0, cut));
    split += pieces.Decode(input.substr(cut));
    Require(split == keys, "telnet keys depend on where the reads were cut");
    Require(pieces.TakeReplies() == replies, "telnet answers depend on where the reads were cut");

    // What the door sends comes back as it was, CR LF and CR NUL aside.
    std::string data(input);
    std::erase(data, '\r');
    TelnetCodec again;
    Require(again.Decode(TelnetCodec::Encode(data)) == data, "telnet output does not decode");
}

void FuzzUtf8Keys(std::string_view input) {
    Utf8ToCp437 whole;
    std::string keys = whole.Decode(input);
    Require(keys.size() <= input.size(), "UTF-8 gave more keys than bytes");
    Utf8ToCp437 pieces;
    size_t cut = Cut(input);
    std::string split = pieces.Decode(input.substr(0, cut));
    split += pieces.Decode(input.substr(cut));
    Require(split == keys, "UTF-8 keys depend on where the reads were cut");

    // Every glyph the door sends reads back as the code it was.
    Cp437ToUtf8 encoder;
    Utf8ToCp437 screen(true);
    std::string glyphs;
    for (char c : input)
        if (static_cast<uint8_t>(c) >= 0x80) glyphs += c;
    Require(screen.Decode(encoder.Encode(glyphs)) == glyphs, "a glyph does not read back");
}

}  // namespace ruf::test
