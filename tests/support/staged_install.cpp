/*
 * Installs the build into the temporary stage while constructing; callers check Result before
 * using the installed files.
 */
#include "support/staged_install.h"

namespace ruf::test {

StagedInstall::StagedInstall(const std::string& prefix) : prefix_(prefix) {
    result_ = RunCommand("DESTDIR='" + stage_.Path() +
                         "' '" RUF_CMAKE_COMMAND "' --install '" RUF_BUILD_DIR "' --prefix '" +
                         prefix_ + "'");
}

}  // namespace ruf::test
