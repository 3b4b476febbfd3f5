// Telnet on the caller's socket as a pure byte filter: what the caller's client sends becomes
// the keys the door reads, the door's bytes become what the client expects, and the client's
// option requests get their answers. No file descriptor here; the line owns the I/O.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ruf {

struct TelnetWindow {
    int columns = 0;
    int rows = 0;
};

class TelnetCodec {
  public:
    // A sub-negotiation longer than this is a broken client: it is dropped and the bytes
    // after it are data again, so the caller's keyboard does not stay swallowed for good.
    static constexpr size_t kLongestSubnegotiation = 1024;

    // The caller's bytes as keys: IAC IAC is 255, commands and sub-negotiations are taken
    // out, CR LF and CR NUL are one CR. Sequences may be split anywhere between calls. The
    // result is never longer than the input.
    std::string Decode(std::string_view wire);
    // The door's bytes for the wire: every 255 doubled.
    static std::string Encode(std::string_view data);
    // The answers to the client's requests decoded so far, each sent once.
    std::string TakeReplies();
    // The client's window, once it has told it (NAWS).
    std::optional<TelnetWindow> Window() const { return window_; }

  private:
    enum class State : uint8_t {
        kData,
        kAfterCr,     // CR was passed on; a LF or NUL right after it is part of it
        kCommand,     // after IAC
        kOption,      // after IAC WILL/WONT/DO/DONT
        kSubOption,   // after IAC SB
        kSub,         // inside a sub-negotiation
        kSubCommand,  // IAC inside a sub-negotiation
    };
    enum class Agreed : uint8_t { kUnknown, kOn, kOff };

    void Command(uint8_t byte);
    void Negotiate(uint8_t verb, uint8_t option);
    // Our side of an option (DO/DONT) or the client's (WILL/WONT): answers a change once.
    void Settle(Agreed& state, bool wanted, bool allowed, uint8_t yes, uint8_t no, uint8_t option);
    void SubnegotiationByte(uint8_t byte);
    void EndSubnegotiation();

    State state_ = State::kData;
    uint8_t verb_ = 0;
    uint8_t subOption_ = 0;
    size_t subLength_ = 0;
    std::array<uint8_t, 8> subData_{};  // the start of it: all the door reads (NAWS)
    std::array<Agreed, 256> ours_{};    // options we perform, as agreed with the client
    std::array<Agreed, 256> theirs_{};  // options the client performs
    std::string replies_;
    std::optional<TelnetWindow> window_;
};

}  // namespace ruf
