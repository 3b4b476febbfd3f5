#include "session/serial_port.h"

#include <string>

#include "platform/platform.h"
#include "session/caller_view.h"
#include "terminal/utf8_codec.h"

namespace ruf {

namespace {

struct CarrierEvent {
    std::function<void()> handler;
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
// Keys read ahead, taken before the line's own: those PortReturnInput gave back, then a UTF-8
// terminal's keys already made CP437.
std::string returnedInput;

// A terminal that speaks UTF-8 gets the door's CP437 converted both ways.
struct Charset {
    bool utf8 = false;
    Cp437ToUtf8 out;
    Utf8ToCp437 in;
};
Charset charset;

void RaiseCarrierEvent() {
    if (carrierEvent.armed) carrierEvent.pending = true;
}

SerialLine& Line() {
    return System().Line();
}

// Reads the line until a whole character has come in as a key, or nothing more waits.
void TakeUtf8Keys() {
    while (returnedInput.empty() && Line().InputReady())
        returnedInput += charset.in.Decode(std::string(1, static_cast<char>(Line().ReadByte())));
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

bool PortOpenSocket(int fd, bool telnet) {
    returnedInput.clear();
    return Line().OpenSocket(fd, telnet);
}

void PortClose() {
    returnedInput.clear();
    Line().Close();
}

void PortPurgeInput() {
    returnedInput.clear();
    charset.in.Reset();
    if (Line().IsOpen()) Line().PurgeInput();
}

bool PortInputReady() {
    if (!Line().IsOpen()) return false;
    if (Line().CarrierLost()) {
        RaiseCarrierEvent();
        return false;
    }
    if (!returnedInput.empty()) return true;
    if (!charset.utf8) return Line().InputReady();
    TakeUtf8Keys();
    return !returnedInput.empty();
}

uint8_t PortReadByte() {
    if (!Line().IsOpen()) return 0;
    if (charset.utf8) TakeUtf8Keys();
    if (!returnedInput.empty()) {
        uint8_t byte = static_cast<uint8_t>(returnedInput.front());
        returnedInput.erase(0, 1);
        return byte;
    }
    return charset.utf8 ? 0 : Line().ReadByte();
}

void PortSendText(std::string_view text) {
    if (!Line().IsOpen()) return;
    do {
        std::string_view piece = text.substr(0, kSendPiece);
        text.remove_prefix(piece.size());
        bool sent = charset.utf8 ? Line().Send(charset.out.Encode(piece)) : Line().Send(piece);
        if (!sent) {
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

void ArmCarrierEvent(std::function<void()> handler) {
    carrierEvent.handler = std::move(handler);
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
    // A copy: the handler may arm the event again, replacing the one that runs.
    const std::function<void()> handler = carrierEvent.handler;
    handler();
}

void SetLineStallWait(LineStallWait wait) {
    stallWait = std::move(wait);
}

void PortUseUtf8(bool utf8) {
    charset = Charset{.utf8 = utf8};
}

bool PortUsesUtf8() {
    return charset.utf8;
}

void ResetSerialPort() {
    carrierEvent = CarrierEvent{};
    charset = Charset{};
    returnedInput.clear();
}

}  // namespace ruf
