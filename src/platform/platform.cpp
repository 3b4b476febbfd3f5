#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace ruf {

namespace {
Platform* installed = nullptr;
}

std::string ClockText(const LocalTime& time) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", time.hour % 100, time.minute % 100);
    return text;
}

Platform& System() {
    if (installed == nullptr) std::abort();  // a program error: main installs one first
    return *installed;
}

void InstallPlatform(Platform* platform) {
    installed = platform;
}

}  // namespace ruf
