// Turns the bytes a terminal sends for keys into PC key texts: one character, or character 0
// followed by the PC scan code of an extended key (arrows, Home, End, F1-F12, Alt letters).
#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace ruf {

class KeyDecoder {
  public:
    // Decodes what arrived; a sequence cut off at the end waits for the next bytes.
    void Feed(std::string_view bytes);
    // The bytes so far end inside a sequence that more bytes could still complete.
    bool Pending() const { return !buffer_.empty(); }
    // No more bytes are coming for now: a lone ESC is the ESC key, a cut-off sequence is
    // dropped.
    void Settle();
    bool KeyWaiting() const { return !keys_.empty(); }
    // The next key, "" when none.
    std::string ReadKey();
    // Forgets queued keys and any cut-off sequence.
    void Clear();

  private:
    void Decode(bool atEnd);

    std::string buffer_;
    std::deque<std::string> keys_;
    // Inside a sequence too long to be a key: its remaining bytes are skipped as they arrive.
    bool skipping_ = false;
};

}  // namespace ruf
