#include "platform/platform.h"

#include <cstdlib>

#include "platform/files.h"

namespace ruf {

namespace {
Platform* installed = nullptr;
}

std::string ClockText(const LocalTime& time) {
    return TwoDigits(time.hour) + ":" + TwoDigits(time.minute);
}

Platform& System() {
    if (installed == nullptr) std::abort();  // a program error: main installs one first
    return *installed;
}

void InstallPlatform(Platform* platform) {
    installed = platform;
}

}  // namespace ruf
