// The seven port operations the door uses and the carrier-loss event, over the platform's
// serial line, with the caller's character set on the way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace ruf {

inline constexpr int16_t kFossilPresent = 6484;

// Opens COMn with its IRQ, or with fossil the BBS's connection, whose answer goes into
// irqOrStatus (6484 when the connection is usable). Speed 0 keeps the line as the BBS set
// it; handshake 3 is RTS/CTS with XON/XOFF. Returns false when a COM device cannot be opened.
bool PortOpen(int port, int16_t& irqOrStatus, int dataBits, int parity, int32_t speed,
              int handshake, int fossil);
// Opens the caller's socket, with telnet on it or raw; false when it is no socket.
bool PortOpenSocket(int fd, bool telnet);
void PortClose();
void PortPurgeInput();
bool PortInputReady();
uint8_t PortReadByte();
void PortSendText(std::string_view text);
bool PortCarrierLost();
// Puts received bytes back in front of the receive side, so they are read again before
// anything newer (the caller's keys kept aside while the sysop's shell ran).
void PortReturnInput(std::string_view bytes);

// The carrier-loss event: armed after every open, raised by a send or a receive check that
// meets a dropped line, served at the next poll point by running the armed handler.
void ArmCarrierEvent(std::function<void()> handler);
void DisableCarrierEvent();
void ServeCarrierEvent();
// How a send waits for a line that holds too much back: until no more than limit bytes wait,
// false when the call ended meanwhile. The door hands in its wait, which serves the sysop's
// keys and its own deadlines.
using LineStallWait = std::function<bool(size_t limit)>;
void SetLineStallWait(LineStallWait wait);

// The caller's terminal speaks UTF-8: from now on the door's CP437 is sent as UTF-8 and the
// caller's UTF-8 read as CP437. Off again with false.
void PortUseUtf8(bool utf8);
bool PortUsesUtf8();

// A fresh start: no event armed, CP437, nothing read ahead; the stall wait stays.
void ResetSerialPort();

}  // namespace ruf
