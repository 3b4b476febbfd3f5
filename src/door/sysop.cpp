// Placeholder until the sysop console lands: keys are ignored.
#include "door/sysop.h"

namespace ruf {

void SysopKey(int) {}
void SysopChat() {}
void SysopShell() {}
void RepaintScreen(const SavedScreen&) {}
void SplitAttribute(int& fg, int& bg, int attribute) {
    bg = (attribute / 16) & 7;
    fg = (attribute & 15) + ((attribute & 128) ? 16 : 0);
}

}  // namespace ruf
