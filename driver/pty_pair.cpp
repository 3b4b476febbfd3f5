/*
 * Opens a pty pair, keeps both ends and closes them on destruction. The constructor goes from
 * master to unlocked slave to window size, and closes what it has opened when a step fails, since
 * no destructor runs for a half-built object.
 */
#include "pty_pair.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace ruf::driver {

namespace {

[[noreturn]] void Fail(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

PtyPair::PtyPair(int rows, int cols) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) Fail("posix_openpt");
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
        close(master_);
        Fail("grantpt/unlockpt");
    }
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) {
        close(master_);
        Fail("ptsname_r");
    }
    slavePath_ = name;
    // Held by us as well, so the line stays up while the door opens and closes it.
    slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) {
        close(master_);
        Fail("open pty slave");
    }
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &size);
    int flags = fcntl(master_, F_GETFL);
    // ReadAvailable and WriteAll need EAGAIN from the master instead of a block. The slave keeps
    // blocking mode, as the door expects of a terminal.
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
}

PtyPair::~PtyPair() {
    CloseMaster();
    if (slave_ >= 0) close(slave_);
}

void PtyPair::CloseMaster() {
    // HangUp may have closed it already; the -1 lets the destructor call this again without
    // closing a reused descriptor.
    if (master_ < 0) return;
    close(master_);
    master_ = -1;
}

bool PtyPair::SlaveSettings(termios* settings) const {
    return slave_ >= 0 && tcgetattr(slave_, settings) == 0;
}

}  // namespace ruf::driver
