// The seven port operations the door uses and the carrier-loss event, over the platform's
// serial line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ruf {

inline constexpr int16_t kFossilPresent = 6484;

// Opens COMn with its IRQ, or with fossil the BBS's connection, whose answer goes into
// irqOrStatus (6484 when the connection is usable). Speed 0 keeps the line as the BBS set
// it; handshake 3 is RTS/CTS with XON/XOFF. Returns false when a COM device cannot be opened.
bool PortOpen(int port, int16_t& irqOrStatus, int dataBits, int parity, int32_t speed,
              int handshake, int fossil);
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
void ArmCarrierEvent(void (*handler)());
void DisableCarrierEvent();
void ServeCarrierEvent();
// How a send waits for a line that holds too much back: until no more than limit bytes wait,
// false when the call ended meanwhile. The door hands in its wait, which serves the sysop's
// keys and its own deadlines; ResetSerialPort keeps it.
using LineStallWait = bool (*)(size_t limit);
void SetLineStallWait(LineStallWait wait);
// Forgets the carrier-loss event and any bytes given back, for a fresh session.
void ResetSerialPort();

}  // namespace ruf
