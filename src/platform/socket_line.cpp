#include "platform/socket_line.h"

#include <sys/socket.h>
#include <sys/stat.h>

#include <cstring>

namespace ruf {

bool IsOpenSocket(int fd) {
    struct stat info {};
    return fd >= 0 && fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode);
}

SocketLine::~SocketLine() {
    Close();
    DrainOutput();
}

bool SocketLine::OpenSocket(int fd, bool telnet) {
    if (!IsOpenSocket(fd) || (telnet && filter_ == nullptr)) return false;
    bool same = fd == fd_;
    bool wasDown = same && Down();
    if (!same && filter_ != nullptr) filter_->Reset();
    fd_ = fd;
    telnet_ = telnet;
    Attach(fd, fd, false);
    if (wasDown) MarkDown();
    return true;
}

void SocketLine::Close() {
    if (IsOpen()) Detach();
}

// Each call that may have read answers what it read, after the read rather than inside it.
bool SocketLine::InputReady() {
    bool ready = FdLine::InputReady();
    SendReplies();
    return ready;
}

uint8_t SocketLine::ReadByte() {
    uint8_t byte = FdLine::ReadByte();
    SendReplies();
    return byte;
}

bool SocketLine::Send(std::string_view bytes) {
    SendReplies();
    return telnet_ ? FdLine::Send(filter_->Encode(bytes)) : FdLine::Send(bytes);
}

bool SocketLine::CarrierLost() {
    bool lost = FdLine::CarrierLost();
    SendReplies();
    return lost;
}

void SocketLine::OnPollEvents(short revents) {
    FdLine::OnPollEvents(revents);
    SendReplies();
}

void SocketLine::SendReplies() {
    if (!telnet_ || !IsOpen() || Down()) return;
    std::string replies = filter_->TakeReplies();
    // The client waits on its answers; they go now, not with the door's next frame.
    if (!replies.empty() && FdLine::Send(replies)) FlushOutput();
}

ssize_t SocketLine::ReadSome(int fd, void* into, size_t size) {
    return recv(fd, into, size, MSG_DONTWAIT);
}

ssize_t SocketLine::WriteSome(int fd, const void* from, size_t size) {
    return send(fd, from, size, MSG_DONTWAIT | MSG_NOSIGNAL);
}

size_t SocketLine::Received(uint8_t* bytes, size_t count) {
    if (!telnet_) return count;
    std::string keys = filter_->Decode({reinterpret_cast<const char*>(bytes), count});
    std::memcpy(bytes, keys.data(), keys.size());  // never longer than what was read
    return keys.size();
}

}  // namespace ruf
