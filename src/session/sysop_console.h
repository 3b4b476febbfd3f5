// The sysop's console: the local screen the door draws on, shown on the sysop's tty one frame
// before each wait of the platform, and the tty's key bytes decoded into PC key texts.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/sysop_tty.h"
#include "terminal/frame_renderer.h"
#include "terminal/key_decoder.h"
#include "terminal/local_screen.h"

namespace ruf {

class SysopConsole {
  public:
    SysopConsole() = default;
    SysopConsole(const SysopConsole&) = delete;
    SysopConsole& operator=(const SysopConsole&) = delete;

    // Draws before every wait of the platform and decodes its tty's keys from now on; without
    // a tty (headless, /FD, the tests) the screen is only kept. The console outlives the
    // platform's waits.
    void Attach(Platform& platform);
    // Draws on this tty and decodes its keys (nullptr: none); Attach gives the platform's.
    void UseTty(SysopTty* tty);
    LocalScreen& Screen() { return screen_; }
    // Draws what changed on the tty since the last frame.
    void Render();

  private:
    class Keys : public TtyKeys {
      public:
        void Feed(std::string_view bytes) override { decoder_.Feed(bytes); }
        bool Pending() const override { return decoder_.Pending(); }
        void Settle() override { decoder_.Settle(); }
        bool KeyWaiting() const override { return decoder_.KeyWaiting(); }
        std::string ReadKey() override { return decoder_.ReadKey(); }
        void Clear() override { decoder_.Clear(); }

      private:
        KeyDecoder decoder_;
    };

    LocalScreen screen_;
    FrameRenderer renderer_;
    Keys keys_;
    SysopTty* tty_ = nullptr;
};

}  // namespace ruf
