// The bytes sent to the caller that the line has not taken yet, in order, up to a fixed
// amount: a line that holds back more than that is not being read at all.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ruf {

class SendQueue {
  public:
    // Far more than any screen the door sends while the caller reads.
    static constexpr size_t kCapacity = 1 << 20;

    // Adds the bytes behind the others; false (and nothing added) when they do not fit.
    bool Append(std::string_view bytes);
    // The oldest bytes, as many as wait.
    std::string_view Front() const { return std::string_view(bytes_).substr(head_); }
    // The line took the first `count` bytes.
    void Consume(size_t count);
    size_t Size() const { return bytes_.size() - head_; }
    bool Empty() const { return Size() == 0; }
    void Clear();

  private:
    std::string bytes_;
    size_t head_ = 0;  // bytes before it have gone out
};

}  // namespace ruf
