/*
 * Connects the door's screen and key decoder to a tty, and renders through a hook run before the
 * platform waits.
 */
#include "session/sysop_console.h"

namespace ruf {

void SysopConsole::Attach(Platform& platform) {
    UseTty(platform.SysopTerminal());
    platform.SetBeforeWait([this] { Render(); });
}

void SysopConsole::UseTty(SysopTty* tty) {
    tty_ = tty;
    if (tty_ != nullptr) tty_->SetKeys(&keys_);
}

void SysopConsole::Render() {
    if (tty_ == nullptr || tty_->Suspended()) return;
    tty_->Flush();
    // The invalidation must come before Frame, which otherwise yields only the changes since the
    // last frame.
    if (tty_->TakeRedrawNeeded()) renderer_.Invalidate();
    std::string frame = renderer_.Frame(screen_);
    if (!frame.empty()) tty_->Write(frame);
}

}  // namespace ruf
