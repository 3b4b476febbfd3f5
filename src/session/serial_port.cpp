#include "session/serial_port.h"

#include <string>

#include "platform/platform.h"
#include "session/caller_view.h"

namespace ruf {

namespace {

struct CarrierEvent {
    void (*handler)() = nullptr;
    bool armed = false;
    bool pending = false;
};

// More output than this waiting for the line, and the door waits for the caller to take it.
constexpr size_t kBacklogLimit = 4096;
// Texts go to the line in pieces of at most this, so what waits there stays bounded.
constexpr size_t kSendPiece = 64 * 1024;

CarrierEvent carrierEvent;
// What a send does while the line holds more than kBacklogLimit back; none sends on at once.
LineStallWait stallWait = nullptr;
// Bytes given back by PortReturnInput, read before the line's own.
std::string returnedInput;

void RaiseCarrierEvent() {
    if (carrierEvent.armed) carrierEvent.pending = true;
}

SerialLine& Line() {
    return System().Line();
}

}  // namespace

bool PortOpen(int port, int16_t& irqOrStatus, int, int, int32_t, int, int fossil) {
    returnedInput.clear();
    if (fossil == 1) {
        bool usable = Line().Open(port, true);
        irqOrStatus = usable ? kFossilPresent : 0;
        return usable;
    }
    if (port == 0) return true;  // port 0 opens nothing
    return Line().Open(port, false);
}

void PortClose() {
    returnedInput.clear();
    Line().Close();
}

void PortPurgeInput() {
    returnedInput.clear();
    if (Line().IsOpen()) Line().PurgeInput();
}

bool PortInputReady() {
    if (!Line().IsOpen()) return false;
    if (Line().CarrierLost()) {
        RaiseCarrierEvent();
        return false;
    }
    if (!returnedInput.empty()) return true;
    return Line().InputReady();
}

uint8_t PortReadByte() {
    if (!returnedInput.empty() && Line().IsOpen()) {
        uint8_t byte = static_cast<uint8_t>(returnedInput.front());
        returnedInput.erase(0, 1);
        return byte;
    }
    return Line().IsOpen() ? Line().ReadByte() : 0;
}

void PortSendText(std::string_view text) {
    if (!Line().IsOpen()) return;
    do {
        std::string_view piece = text.substr(0, kSendPiece);
        text.remove_prefix(piece.size());
        if (!Line().Send(piece)) {
            RaiseCarrierEvent();
            return;
        }
        ShowToCallerView(piece);
        // The piece is queued whole before the wait, so what the wait itself prints (a sysop
        // key's screen, the way out) follows it instead of cutting into it.
        if (stallWait != nullptr && Line().PendingOutput() > kBacklogLimit &&
            !stallWait(kBacklogLimit)) {
            RaiseCarrierEvent();
            return;
        }
    } while (!text.empty() && Line().IsOpen());
}

bool PortCarrierLost() {
    return Line().IsOpen() && Line().CarrierLost();
}

void PortReturnInput(std::string_view bytes) {
    returnedInput.insert(0, bytes);
}

void ArmCarrierEvent(void (*handler)()) {
    carrierEvent.handler = handler;
    carrierEvent.armed = true;
    carrierEvent.pending = false;
}

void DisableCarrierEvent() {
    carrierEvent.armed = false;
    carrierEvent.pending = false;
}

void ServeCarrierEvent() {
    if (!carrierEvent.armed || !carrierEvent.pending || carrierEvent.handler == nullptr) return;
    // The handler ends the call; its own output meets the dropped line too.
    DisableCarrierEvent();
    carrierEvent.handler();
}

void SetLineStallWait(LineStallWait wait) {
    stallWait = wait;
}

void ResetSerialPort() {
    carrierEvent = CarrierEvent{};
    returnedInput.clear();
}

}  // namespace ruf
