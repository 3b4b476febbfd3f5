// Telnet as the caller's socket line runs it: the codec behind the platform's line filter.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/line_filter.h"
#include "terminal/telnet_codec.h"

namespace ruf {

class TelnetFilter : public LineFilter {
  public:
    std::string Decode(std::string_view wire) override { return codec_.Decode(wire); }
    std::string Encode(std::string_view data) override { return TelnetCodec::Encode(data); }
    std::string TakeReplies() override { return codec_.TakeReplies(); }
    void Reset() override { codec_ = TelnetCodec{}; }
    // The caller's window, when its telnet client has told it.
    std::optional<TelnetWindow> Window() const { return codec_.Window(); }

  private:
    TelnetCodec codec_;
};

}  // namespace ruf
