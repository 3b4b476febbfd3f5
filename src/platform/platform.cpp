#include "platform/platform.h"

#include <cstdlib>

namespace ruf {

namespace {
Platform* installed = nullptr;
}

Platform& System() {
    if (installed == nullptr) std::abort();  // a program error: main installs one first
    return *installed;
}

void InstallPlatform(Platform* platform) {
    installed = platform;
}

}  // namespace ruf
