#include "platform/send_queue.h"

#include <algorithm>

namespace ruf {

bool SendQueue::Append(std::string_view bytes) {
    if (bytes.size() > kCapacity - Size()) return false;
    // What went out is dropped only when it outweighs what waits, so a byte is moved at most
    // a few times however small the pieces the line takes.
    if (head_ > 0 && head_ >= Size()) {
        bytes_.erase(0, head_);
        head_ = 0;
    }
    bytes_.append(bytes);
    return true;
}

void SendQueue::Consume(size_t count) {
    head_ += std::min(count, Size());
    if (head_ == bytes_.size()) Clear();
}

void SendQueue::Clear() {
    bytes_.clear();
    head_ = 0;
}

}  // namespace ruf
