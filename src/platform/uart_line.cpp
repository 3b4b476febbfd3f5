#include "platform/uart_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

namespace ruf {

namespace {

constexpr cc_t kXon = 17;
constexpr cc_t kXoff = 19;

// Raw 8 bits, no parity, both kinds of flow control; the speed is left as the BBS set it.
// CLOCAL: the tty itself ignores DCD (we read it ourselves), so a carrier blip never
// invalidates the fd; HUPCL off: no close of ours ever drops DTR.
termios DoorSettings(termios settings) {
    settings.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXANY |
                          INPCK | IUCLC | IMAXBEL);
    settings.c_iflag |= IXON | IXOFF;
    settings.c_oflag &= ~OPOST;
    settings.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    settings.c_cflag &= ~(CSIZE | PARENB | CSTOPB | HUPCL);
    settings.c_cflag |= CS8 | CREAD | CLOCAL | CRTSCTS;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    settings.c_cc[VSTART] = kXon;
    settings.c_cc[VSTOP] = kXoff;
    return settings;
}

}  // namespace

std::string ComDevicePath(int port) {
    std::string variable = "RUF_COM" + std::to_string(port);
    if (const char* path = std::getenv(variable.c_str()); path != nullptr && *path != '\0')
        return path;
    return "/dev/ttyS" + std::to_string(port - 1);
}

UartLine::~UartLine() {
    ReleaseDevice();
}

bool UartLine::Open(int port, bool) {
    Close();
    if (port < 1) return false;
    std::string path = ComDevicePath(port);
    if (fd_ >= 0 && path != path_) ReleaseDevice();
    bool fresh = fd_ < 0;
    if (fresh) {
        // O_NONBLOCK: do not wait for carrier on open. O_NOCTTY: the caller's line must
        // never become our controlling terminal (its hang-up would be ours).
        int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        if (tcgetattr(fd, &original_) != 0) {  // not a serial device
            close(fd);
            return false;
        }
        fd_ = fd;
        path_ = path;
    }
    termios settings = DoorSettings(original_);
    bool applied = tcsetattr(fd_, TCSANOW, &settings) == 0;
    if (!applied && fresh) {
        ReleaseDevice();
        return false;
    }
    int status = 0;
    bool modemLines = ioctl(fd_, TIOCMGET, &status) == 0;
    bool wasDown = Down();
    Attach(fd_, fd_, modemLines);
    // A device that hung up stays hung up, so a refresh then finds the carrier lost; only a
    // fresh open starts clean.
    if (!fresh && (wasDown || !applied)) MarkDown();
    return true;
}

void UartLine::Close() {
    if (!IsOpen()) return;
    Detach();
}

void UartLine::ReleaseDevice() {
    Detach();
    if (fd_ < 0) return;
    // The caller gets the last of the output; what a stopped line (XOFF, CTS low) never took
    // is thrown away, or the close would wait for it.
    if (!DrainOutput()) tcflush(fd_, TCOFLUSH);
    // Hand the BBS its settings back, but never with HUPCL, or this close could hang up.
    termios restored = original_;
    restored.c_cflag &= ~HUPCL;
    tcsetattr(fd_, TCSANOW, &restored);
    close(fd_);
    fd_ = -1;
    path_.clear();
}

}  // namespace ruf
