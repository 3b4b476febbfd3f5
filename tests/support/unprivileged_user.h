// A user the permission tests can run as: root passes every permission check, so a test of
// a closed directory or a read-only file runs its door as nobody instead.
#pragma once

#include <sys/types.h>

#include <string>

namespace ruf::test {

struct UserIds {
    uid_t uid = 0;
    gid_t gid = 0;
};

// nobody when the tests run as root, otherwise the tests' own user.
UserIds UnprivilegedUser();
// Hands the path to that user, so a door running as it may write there.
void GiveTo(const std::string& path, const UserIds& user);

}  // namespace ruf::test
