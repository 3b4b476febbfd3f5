// Placeholder until the real platform lands: enough to link the program.
#include "platform/real_platform.h"

#include <cstdlib>

namespace ruf {

std::unique_ptr<Platform> MakeRealPlatform(int, char**) {
    std::abort();
}

}  // namespace ruf
