/*
 * Chooses one of three backends at each open and forwards the line's operations to it through
 * active_.
 */
#include "platform/caller_line.h"

namespace ruf {

bool CallerLine::Open(int port, bool fossil) {
    Close();
    // Under /FD the port number in the drop file (0, or a COM port) is not ours to open.
    FdLine* chosen = fossil ? static_cast<FdLine*>(&stdio_) : static_cast<FdLine*>(&uart_);
    if (!chosen->Open(port, fossil)) return false;
    // Set only after a successful open. Close leaves it alone, so Active and OnStandardIo go on
    // naming the last backend opened.
    active_ = chosen;
    return true;
}

bool CallerLine::OpenSocket(int fd, bool telnet) {
    Close();
    if (!socket_.OpenSocket(fd, telnet)) return false;
    active_ = &socket_;
    return true;
}

void CallerLine::Close() {
    if (active_ != nullptr) active_->Close();
}

void CallerLine::PurgeInput() {
    if (active_ != nullptr) active_->PurgeInput();
}

bool CallerLine::InputReady() {
    return active_ != nullptr && active_->InputReady();
}

uint8_t CallerLine::ReadByte() {
    // The 0 given without a backend looks like a received zero byte; InputReady tells them apart.
    return active_ != nullptr ? active_->ReadByte() : 0;
}

bool CallerLine::Send(std::string_view bytes) {
    return active_ != nullptr && active_->Send(bytes);
}

size_t CallerLine::PendingOutput() {
    return active_ != nullptr ? active_->PendingOutput() : 0;
}

bool CallerLine::CarrierLost() {
    return active_ != nullptr && active_->CarrierLost();
}

}  // namespace ruf
