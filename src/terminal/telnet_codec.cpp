#include "terminal/telnet_codec.h"

namespace ruf {

namespace {

constexpr uint8_t kIac = 255;
constexpr uint8_t kDont = 254;
constexpr uint8_t kDo = 253;
constexpr uint8_t kWont = 252;
constexpr uint8_t kWill = 251;
constexpr uint8_t kSb = 250;
constexpr uint8_t kSe = 240;

constexpr uint8_t kBinary = 0;
constexpr uint8_t kEcho = 1;
constexpr uint8_t kSuppressGoAhead = 3;
constexpr uint8_t kWindowSize = 31;

// What the door does itself: 8-bit data, the echo of every key it takes (a client that
// echoed too would show each key twice), and no go-ahead, ever.
bool WePerform(uint8_t option) {
    return option == kBinary || option == kEcho || option == kSuppressGoAhead;
}

// What the client may do: send 8-bit data, leave out its go-aheads, tell its window size.
bool TheyMayPerform(uint8_t option) {
    return option == kBinary || option == kSuppressGoAhead || option == kWindowSize;
}

}  // namespace

std::string TelnetCodec::Decode(std::string_view wire) {
    std::string keys;
    keys.reserve(wire.size());
    for (char c : wire) {
        auto byte = static_cast<uint8_t>(c);
        switch (state_) {
            case State::kAfterCr:
                state_ = State::kData;
                if (byte == '\n' || byte == '\0') break;
                [[fallthrough]];
            case State::kData:
                if (byte == kIac) {
                    state_ = State::kCommand;
                } else {
                    keys += c;
                    if (byte == '\r') state_ = State::kAfterCr;
                }
                break;
            case State::kCommand:
                if (byte == kIac) {
                    keys += c;
                    state_ = State::kData;
                } else {
                    Command(byte);
                }
                break;
            case State::kOption:
                Negotiate(verb_, byte);
                state_ = State::kData;
                break;
            case State::kSubOption:
                subOption_ = byte;
                subLength_ = 0;
                state_ = State::kSub;
                break;
            case State::kSub:
                if (byte == kIac) {
                    state_ = State::kSubCommand;
                } else {
                    SubnegotiationByte(byte);
                }
                break;
            case State::kSubCommand:
                if (byte == kIac) {
                    SubnegotiationByte(byte);
                } else if (byte == kSe) {
                    EndSubnegotiation();
                    state_ = State::kData;
                } else {
                    Command(byte);  // IAC and a command inside: the client gave up on it
                }
                break;
        }
    }
    return keys;
}

void TelnetCodec::Command(uint8_t byte) {
    if (byte == kWill || byte == kWont || byte == kDo || byte == kDont) {
        verb_ = byte;
        state_ = State::kOption;
    } else if (byte == kSb) {
        state_ = State::kSubOption;
    } else {
        state_ = State::kData;  // NOP, GA, a stray SE and the like carry nothing for the door
    }
}

void TelnetCodec::Negotiate(uint8_t verb, uint8_t option) {
    switch (verb) {
        case kDo:
        case kDont:
            Settle(ours_[option], verb == kDo, WePerform(option), kWill, kWont, option);
            break;
        default:
            Settle(theirs_[option], verb == kWill, TheyMayPerform(option), kDo, kDont, option);
            break;
    }
}

void TelnetCodec::Settle(Agreed& state, bool wanted, bool allowed, uint8_t yes, uint8_t no,
                         uint8_t option) {
    // A request for what already holds is an answer or a repeat: it gets no reply, so two
    // ends never answer each other for ever.
    Agreed now = wanted && allowed ? Agreed::kOn : Agreed::kOff;
    if (state == now) return;
    state = now;
    replies_ += static_cast<char>(kIac);
    replies_ += static_cast<char>(now == Agreed::kOn ? yes : no);
    replies_ += static_cast<char>(option);
}

void TelnetCodec::SubnegotiationByte(uint8_t byte) {
    if (subLength_ < subData_.size()) subData_[subLength_] = byte;
    state_ = ++subLength_ > kLongestSubnegotiation ? State::kData : State::kSub;
}

void TelnetCodec::EndSubnegotiation() {
    if (subOption_ != kWindowSize || subLength_ < 4) return;
    window_ = TelnetWindow{.columns = subData_[0] << 8 | subData_[1],
                           .rows = subData_[2] << 8 | subData_[3]};
}

std::string TelnetCodec::Encode(std::string_view data) {
    std::string wire;
    wire.reserve(data.size());
    for (char c : data) {
        wire += c;
        if (static_cast<uint8_t>(c) == kIac) wire += c;
    }
    return wire;
}

std::string TelnetCodec::TakeReplies() {
    std::string replies;
    replies.swap(replies_);
    return replies;
}

}  // namespace ruf
