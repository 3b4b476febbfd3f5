#include "platform/stdio_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace ruf {

namespace {

// The one raw tty, for the signal handlers. The settings are written before the flag is set.
volatile std::sig_atomic_t signalRestoreArmed = 0;
int signalRestoreFd = -1;
termios signalRestoreSettings{};

bool OpenFor(int fd, bool reading) {
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    int mode = flags & O_ACCMODE;
    return mode == O_RDWR || mode == (reading ? O_RDONLY : O_WRONLY);
}

}  // namespace

StdioLine::~StdioLine() {
    Close();
    // While the tty is still raw, so the last bytes are not translated on their way out.
    DrainOutput();
    RestoreTty();
}

bool StdioLine::Open(int, bool) {
    Close();
    if (!OpenFor(in_, true) || !OpenFor(out_, false)) return false;
    if (!ttyRaw_ && isatty(in_) && tcgetattr(in_, &original_) == 0) {
        // A BBS that runs doors on a pty starts us in cooked mode with echo.
        termios raw = original_;
        cfmakeraw(&raw);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        signalRestoreFd = in_;
        signalRestoreSettings = original_;
        signalRestoreArmed = 1;
        ttyRaw_ = tcsetattr(in_, TCSANOW, &raw) == 0;
        if (!ttyRaw_) signalRestoreArmed = 0;
    }
    // The BBS's connection does not come back once it has hung up.
    bool wasDown = Down();
    Attach(in_, out_, false);
    if (wasDown) MarkDown();
    return true;
}

void StdioLine::Close() {
    if (!IsOpen()) return;
    Detach();
}

void StdioLine::RestoreTty() {
    if (!ttyRaw_) return;
    signalRestoreArmed = 0;
    tcsetattr(in_, TCSANOW, &original_);
    ttyRaw_ = false;
}

void RestoreStdioTtyFromSignal() {
    if (signalRestoreArmed) tcsetattr(signalRestoreFd, TCSANOW, &signalRestoreSettings);
}

}  // namespace ruf
