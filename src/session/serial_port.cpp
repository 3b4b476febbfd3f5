#include "session/serial_port.h"

#include <string>

#include "platform/platform.h"
#include "terminal/utf8_codec.h"

namespace ruf {

namespace {

// More output than this waiting for the line, and the door waits for the caller to take it.
constexpr size_t kBacklogLimit = 4096;
// Texts go to the line in pieces of at most this, so what waits there stays bounded.
constexpr size_t kSendPiece = 64 * 1024;

void RaiseCarrierEvent(PortState& port) {
    if (port.carrierArmed) port.carrierPending = true;
}

SerialLine& Line() {
    return System().Line();
}

// Reads the line until a whole character has come in as a key, or nothing more waits.
void TakeUtf8Keys(PortState& port) {
    while (port.returnedInput.empty() && Line().InputReady())
        port.returnedInput += port.in.Decode(std::string(1, static_cast<char>(Line().ReadByte())));
}

}  // namespace

bool PortOpen(PortState& port, int comPort, int16_t& irqOrStatus, int, int, int32_t, int,
              int fossil) {
    port.returnedInput.clear();
    if (fossil == 1) {
        bool usable = Line().Open(comPort, true);
        irqOrStatus = usable ? kFossilPresent : 0;
        return usable;
    }
    if (comPort == 0) return true;  // port 0 opens nothing
    return Line().Open(comPort, false);
}

bool PortOpenSocket(PortState& port, int fd, bool telnet) {
    port.returnedInput.clear();
    return Line().OpenSocket(fd, telnet);
}

void PortClose(PortState& port) {
    port.returnedInput.clear();
    Line().Close();
}

void PortPurgeInput(PortState& port) {
    port.returnedInput.clear();
    port.in.Reset();
    if (Line().IsOpen()) Line().PurgeInput();
}

bool PortInputReady(PortState& port) {
    if (!Line().IsOpen()) return false;
    if (Line().CarrierLost()) {
        RaiseCarrierEvent(port);
        return false;
    }
    if (!port.returnedInput.empty()) return true;
    if (!port.utf8) return Line().InputReady();
    TakeUtf8Keys(port);
    return !port.returnedInput.empty();
}

uint8_t PortReadByte(PortState& port) {
    if (!Line().IsOpen()) return 0;
    if (port.utf8) TakeUtf8Keys(port);
    if (!port.returnedInput.empty()) {
        uint8_t byte = static_cast<uint8_t>(port.returnedInput.front());
        port.returnedInput.erase(0, 1);
        return byte;
    }
    return port.utf8 ? 0 : Line().ReadByte();
}

void PortSendText(PortState& port, std::string_view text) {
    if (!Line().IsOpen()) return;
    do {
        std::string_view piece = text.substr(0, kSendPiece);
        text.remove_prefix(piece.size());
        bool sent = port.utf8 ? Line().Send(port.out.Encode(piece)) : Line().Send(piece);
        if (!sent) {
            RaiseCarrierEvent(port);
            return;
        }
        port.callerView.Show(piece);
        // The piece is queued whole before the wait, so what the wait itself prints (a sysop
        // key's screen, the way out) follows it instead of cutting into it.
        if (port.stallWait && Line().PendingOutput() > kBacklogLimit &&
            !port.stallWait(kBacklogLimit)) {
            RaiseCarrierEvent(port);
            return;
        }
    } while (!text.empty() && Line().IsOpen());
}

bool PortCarrierLost() {
    return Line().IsOpen() && Line().CarrierLost();
}

void PortReturnInput(PortState& port, std::string_view bytes) {
    port.returnedInput.insert(0, bytes);
}

void ArmCarrierEvent(PortState& port, std::function<void()> handler) {
    port.carrierHandler = std::move(handler);
    port.carrierArmed = true;
    port.carrierPending = false;
}

void DisableCarrierEvent(PortState& port) {
    port.carrierArmed = false;
    port.carrierPending = false;
}

void ServeCarrierEvent(PortState& port) {
    if (!port.carrierArmed || !port.carrierPending || !port.carrierHandler) return;
    // The handler ends the call; its own output meets the dropped line too.
    DisableCarrierEvent(port);
    // A copy: the handler may arm the event again, replacing the one that runs.
    const std::function<void()> handler = port.carrierHandler;
    handler();
}

void SetLineStallWait(PortState& port, LineStallWait wait) {
    port.stallWait = std::move(wait);
}

void PortUseUtf8(PortState& port, bool utf8) {
    port.utf8 = utf8;
    port.out = Cp437ToUtf8{};
    port.in = Utf8ToCp437{};
}

bool PortUsesUtf8(const PortState& port) {
    return port.utf8;
}

}  // namespace ruf
