// The sysop's terminal: shows LocalScreen on the tty (alternate screen, colours, blink, CP437
// as Unicode) by diffing frames, and turns the tty's key sequences into PC key texts.
#pragma once

#include <memory>
#include <string>

#include "terminal/local_screen.h"

namespace ruf {

class LocalTerminal {
  public:
    // Takes the tty on fd into raw mode and the alternate screen; nullptr when fd is no tty.
    static std::unique_ptr<LocalTerminal> Open(int fd);
    virtual ~LocalTerminal() = default;  // restores the tty

    // Draws what changed since the last frame.
    virtual void Render(const LocalScreen& screen) = 0;
    // The fd to poll for keys; OnReadable reads and decodes what arrived.
    virtual int InputFd() const = 0;
    virtual void OnReadable() = 0;
    virtual bool KeyWaiting() = 0;
    // "" none, one character, or character 0 + PC scan code (arrows, Home, F1-F10, Alt).
    virtual std::string ReadKey() = 0;
    // Hands the tty back in its normal mode (for the sysop's shell), and takes it again.
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
};

// Puts every open LocalTerminal's tty back; safe to call from a signal handler.
void RestoreTerminalsFromSignal();

}  // namespace ruf
