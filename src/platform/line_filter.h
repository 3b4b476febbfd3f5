// A byte filter a caller line runs its reads and sends through (telnet on a socket). The
// filters live above the platform and are handed in when the line is built.
#pragma once

#include <string>
#include <string_view>

namespace ruf {

class LineFilter {
  public:
    virtual ~LineFilter() = default;
    // What was read off the fd, as the door's bytes; never longer than what was read.
    // Sequences may be split anywhere between calls.
    virtual std::string Decode(std::string_view wire) = 0;
    // The door's bytes as they go on the wire.
    virtual std::string Encode(std::string_view data) = 0;
    // What the filter has to say to the far end after the reads so far, each answer once.
    virtual std::string TakeReplies() = 0;
    // A new connection: nothing of the last one is remembered.
    virtual void Reset() = 0;
};

}  // namespace ruf
