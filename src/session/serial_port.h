// The seven port operations the door uses and the carrier-loss event, over the platform's
// serial line, with the caller's character set on the way; what they keep between calls is
// the session's PortState.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "session/caller_view.h"
#include "terminal/utf8_codec.h"

namespace ruf {

inline constexpr int16_t kFossilPresent = 6484;

// How a send waits for a line that holds too much back: until no more than limit bytes wait,
// false when the call ended meanwhile. The door hands in its wait, which serves the sysop's
// keys and its own deadlines.
using LineStallWait = std::function<bool(size_t limit)>;

// What the port operations keep for one session.
struct PortState {
    // The carrier-loss event: armed after every open, raised by a send or a receive check that
    // meets a dropped line, served at the next poll point by running the armed handler.
    std::function<void()> carrierHandler;
    bool carrierArmed = false;
    bool carrierPending = false;
    // What a send does while the line holds too much back; none sends on at once.
    LineStallWait stallWait;
    // Keys read ahead, taken before the line's own: those PortReturnInput gave back, then a
    // UTF-8 terminal's keys already made CP437.
    std::string returnedInput;
    // A terminal that speaks UTF-8 gets the door's CP437 converted both ways.
    bool utf8 = false;
    Cp437ToUtf8 out;
    Utf8ToCp437 in;
    // What the caller was sent, drawn as the caller's terminal draws it.
    CallerView callerView;
};

// Opens COMn with its IRQ, or with fossil the BBS's connection, whose answer goes into
// irqOrStatus (6484 when the connection is usable). Speed 0 keeps the line as the BBS set
// it; handshake 3 is RTS/CTS with XON/XOFF. Returns false when a COM device cannot be opened.
bool PortOpen(PortState& port, int comPort, int16_t& irqOrStatus, int dataBits, int parity,
              int32_t speed, int handshake, int fossil);
// Opens the caller's socket, with telnet on it or raw; false when it is no socket.
bool PortOpenSocket(PortState& port, int fd, bool telnet);
void PortClose(PortState& port);
void PortPurgeInput(PortState& port);
bool PortInputReady(PortState& port);
uint8_t PortReadByte(PortState& port);
void PortSendText(PortState& port, std::string_view text);
bool PortCarrierLost();
// Puts received bytes back in front of the receive side, so they are read again before
// anything newer (the caller's keys kept aside while the sysop's shell ran).
void PortReturnInput(PortState& port, std::string_view bytes);

// The carrier-loss event: armed after every open, raised by a send or a receive check that
// meets a dropped line, served at the next poll point by running the armed handler.
void ArmCarrierEvent(PortState& port, std::function<void()> handler);
void DisableCarrierEvent(PortState& port);
void ServeCarrierEvent(PortState& port);
void SetLineStallWait(PortState& port, LineStallWait wait);

// The caller's terminal speaks UTF-8: from now on the door's CP437 is sent as UTF-8 and the
// caller's UTF-8 read as CP437. Off again with false.
void PortUseUtf8(PortState& port, bool utf8);
bool PortUsesUtf8(const PortState& port);

}  // namespace ruf
