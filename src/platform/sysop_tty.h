// The sysop's tty, its file descriptor side: raw mode and the alternate screen while the door
// draws on it, writes that never block, the key bytes read as they arrive, the tty handed
// back for the shell and on every way out. What is drawn and how keys are decoded is the
// sysop's console's business, above the platform.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace ruf {

// Turns the bytes the sysop's tty sends into keys; the console above the platform gives one.
class TtyKeys {
  public:
    virtual ~TtyKeys() = default;
    // Bytes just read; a sequence cut off at the end waits for the next ones.
    virtual void Feed(std::string_view bytes) = 0;
    // The bytes so far end inside a sequence that more bytes could still complete.
    virtual bool Pending() const = 0;
    // No more bytes are coming for now: what is cut off is settled as the keys it can be.
    virtual void Settle() = 0;
    virtual bool KeyWaiting() const = 0;
    // "" none, one character, or character 0 + PC scan code.
    virtual std::string ReadKey() = 0;
    // Forgets queued keys and any cut-off sequence.
    virtual void Clear() = 0;
};

class SysopTty {
  public:
    // Takes the tty on fd into raw mode and the alternate screen; nullptr when fd is no tty.
    static std::unique_ptr<SysopTty> Open(int fd);
    virtual ~SysopTty() = default;  // restores the tty

    // Output, queued where the tty cannot take it now; nothing goes out while suspended.
    virtual void Write(std::string_view bytes) = 0;
    // Writes what the tty takes now of what waits.
    virtual void Flush() = 0;
    // True once after the tty was taken (opened, back from the shell) or its queue dropped:
    // what it shows is unknown, so the next frame draws everything.
    virtual bool TakeRedrawNeeded() = 0;
    // The tty is the shell's for now: no frame is drawn.
    virtual bool Suspended() const = 0;

    // The decoder of the key bytes; until one is given they are read and dropped.
    virtual void SetKeys(TtyKeys* keys) = 0;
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

// Puts every open SysopTty back; safe to call from a signal handler.
void RestoreTerminalsFromSignal();

}  // namespace ruf
