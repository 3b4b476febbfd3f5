// ReplaceFile: a temporary nobody can guess beside the file, a link followed to the file it
// names, the old file's mode and owner kept, and the rewrite in place where the directory
// takes no new file.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "platform/files.h"
#include "platform/run_time_error.h"
#include "platform/write_all.h"

namespace ruf {

namespace {

// As many links as the kernel itself follows in one path.
constexpr int kMostLinks = 40;
// Fresh names tried before the directory counts as unusable.
constexpr int kNameAttempts = 100;
// Room left in a 255-byte file name for the dot and the random part.
constexpr size_t kLongestNamePart = 200;

std::string DirectoryOf(const std::string& path) {
    size_t separator = path.find_last_of('/');
    return separator == std::string::npos ? "" : path.substr(0, separator + 1);
}

std::string NameOf(const std::string& path) {
    return path.substr(DirectoryOf(path).size());
}

// The file the path finally names: every link followed from its own directory, so the link
// stays a link and the file it names is the one replaced, where it is.
std::string FinalTarget(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        char link[PATH_MAX];
        ssize_t length = ::readlink(current.c_str(), link, sizeof link);
        if (length < 0) throw FileError(errno, path);
        if (static_cast<size_t>(length) == sizeof link) throw FileError(ENAMETOOLONG, path);
        std::string named(link, static_cast<size_t>(length));
        current = named.starts_with('/') ? named : DirectoryOf(current) + named;
    }
    throw FileError(ELOOP, path);
}

// A new file beside the target under a name nobody can guess, made exclusively: whatever
// was planted in the directory, a link above all, is never opened. -1 with errno on failure.
int CreateTemporary(const std::string& target, mode_t mode, std::string& temporary) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::string prefix =
        DirectoryOf(target) + "." + NameOf(target).substr(0, kLongestNamePart) + ".";
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        unsigned char random[12];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
        temporary = prefix;
        for (unsigned char byte : random) temporary += kLetters[byte % (sizeof kLetters - 1)];
        int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The new file takes the old one's permissions and, where the door may give them, its owner
// and group: a drop file that holds the caller's password stays as closed as it was.
void TakeOwnerAndMode(int fd, const struct stat& old, const std::string& path) {
    auto refused = [] { return errno == EPERM || errno == EINVAL; };
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        if (!refused()) throw FileError(errno, path);
        // The owner is not the door's to give away; the group may still be.
        if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0 && !refused())
            throw FileError(errno, path);
    }
    if (::fchmod(fd, old.st_mode & 0777) != 0) throw FileError(errno, path);
}

// Claims the room for the new contents before a byte of the old changes, so a size limit
// or a full disk fails while the file is still whole.
void ClaimRoom(int fd, off_t size, off_t oldSize, const std::string& path) {
    if (size <= oldSize) return;
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(size) > limit.rlim_cur)
        throw FileError(EFBIG, path);
    int result;
    do {
        result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size);
    } while (result != 0 && errno == EINTR);
    // A file system that cannot reserve room is written all the same.
    if (result != 0 && errno != EOPNOTSUPP && errno != ENOSYS) throw FileError(errno, path);
}

// The directory takes no new file but the file itself may be written: it is written over
// where it stands, the DOS way of creating a file anew. Only a crash in the middle of the
// write can tear it.
void RewriteInPlace(const std::string& target, const std::string& contents,
                    const std::string& path) {
    int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) throw FileError(errno, path);
    try {
        struct stat st {};
        if (::fstat(fd, &st) != 0) throw FileError(errno, path);
        if (!S_ISREG(st.st_mode)) throw FileError(EISDIR, path);
        const auto size = static_cast<off_t>(contents.size());
        ClaimRoom(fd, size, st.st_size, path);
        WriteAll(fd, contents, path);
        if (::ftruncate(fd, size) != 0 || ::fsync(fd) != 0) throw FileError(errno, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0) throw FileError(errno, path);
}

// The directory refuses a new entry (or, sticky, the rename over another's file).
bool DirectoryClosed(int errnoValue) {
    return errnoValue == EACCES || errnoValue == EPERM;
}

// The rename itself reaches the disk with its directory. A file system that cannot sync a
// directory still has the file whole, old or new, so a failure here is passed over.
void SyncDirectory(const std::string& directory) {
    int fd =
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void ReplaceFile(const std::string& path, const std::string& contents) {
    const std::string target = FinalTarget(path);
    struct stat old {};
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) throw FileError(errno, path);
    if (exists && !S_ISREG(old.st_mode)) throw FileError(EISDIR, path);
    // A file made read-only stays as it is, as it would for any other program writing it.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        throw FileError(errno, path);

    std::string temporary;
    int fd = CreateTemporary(target, exists ? 0600 : 0644, temporary);
    if (fd < 0) {
        if (exists && DirectoryClosed(errno)) return RewriteInPlace(target, contents, path);
        throw FileError(errno, path);
    }
    int renameError = 0;
    try {
        if (exists) TakeOwnerAndMode(fd, old, path);
        WriteAll(fd, contents, path);
        if (::fsync(fd) != 0) throw FileError(errno, path);
        int closed = ::close(fd);
        fd = -1;
        if (closed != 0) throw FileError(errno, path);
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            renameError = errno;
            if (!exists || !DirectoryClosed(renameError)) throw FileError(renameError, path);
        }
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    if (renameError != 0) {
        ::unlink(temporary.c_str());
        return RewriteInPlace(target, contents, path);
    }
    SyncDirectory(DirectoryOf(target));
}

}  // namespace ruf
