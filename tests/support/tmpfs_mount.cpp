/*
 * Mounts a tmpfs of limited size for as long as the object lives and can use up all its space. A
 * refused mount is kept as text so that the test can skip, while a fill that ends for another
 * reason than a full disk throws.
 */
#include "support/tmpfs_mount.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace ruf::test {

TmpfsMount::TmpfsMount(const std::string& directory, size_t bytes) : directory_(directory) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) == 0) {
        mounted_ = true;
    } else {
        refusal_ = std::string("tmpfs cannot be mounted here: ") + std::strerror(errno);
    }
}

TmpfsMount::~TmpfsMount() {
    // A refused mount leaves nothing to undo. MNT_DETACH lets the unmount go through even while a
    // file there is open.
    if (mounted_) ::umount2(directory_.c_str(), MNT_DETACH);
}

void TmpfsMount::Fill(const std::string& name) const {
    const std::string path = directory_ + "/" + name;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("open " + path + ": " + std::strerror(errno));
    // Whole pages first, then single bytes into the last page the file holds.
    const std::string page(4096, 'f');
    while (::write(fd, page.data(), page.size()) > 0) {
    }
    while (::write(fd, "f", 1) > 0) {
    }
    // Read before close(), which may set errno itself.
    int error = errno;
    ::close(fd);
    if (error != ENOSPC) throw std::runtime_error("filling " + path + ": " + std::strerror(error));
}

}  // namespace ruf::test
