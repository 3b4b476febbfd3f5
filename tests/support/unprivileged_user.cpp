/*
 * Picks the user a permission test runs as and hands files over to it; a failed chown throws.
 */
#include "support/unprivileged_user.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace ruf::test {

UserIds UnprivilegedUser() {
    if (::geteuid() != 0) return {::getuid(), ::getgid()};
    const passwd* nobody = ::getpwnam("nobody");
    // Without a nobody entry, the customary ids are used.
    if (nobody == nullptr) return {65534, 65534};
    return {nobody->pw_uid, nobody->pw_gid};
}

void GiveTo(const std::string& path, const UserIds& user) {
    if (::chown(path.c_str(), user.uid, user.gid) != 0)
        throw std::runtime_error("chown " + path + ": " + std::strerror(errno));
}

}  // namespace ruf::test
