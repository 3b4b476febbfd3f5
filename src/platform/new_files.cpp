/*
 * Creates files and directories that must not exist yet, removes them again, and answers questions
 * about paths and the running program. Failures come back as text and an empty string means
 * success, so nothing here throws a RunTimeError. Creation starts with private permissions, sets
 * the requested mode afterwards, and takes back what it made when a later step fails. No state is
 * kept between calls, but the process ignores SIGXFSZ while a file is being created.
 */
#include "platform/new_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace ruf {

namespace {

std::string Reason(int errnoValue) {
    return std::strerror(errnoValue);
}

// A file-size limit (ulimit -f) is a failure to report and take back, not a reason for the
// system to end the program half-way through.
class FileSizeSignalIgnored {
  public:
    // With the signal ignored, a write past the limit fails with EFBIG and follows the ordinary
    // error path. The setting holds for the whole process, so the destructor puts the saved action
    // back.
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, &saved_);
    }
    ~FileSizeSignalIgnored() { ::sigaction(SIGXFSZ, &saved_, nullptr); }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

  private:
    struct sigaction saved_ {};
};

// Continues after short writes and returns the reason for the first real failure; the caller
// closes and removes the file.
std::string WriteAll(int fd, const std::string& contents) {
    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return Reason(errno);
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return "";
}

}  // namespace

std::string ProgramPath() {
    std::error_code error;
    // The kernel's link names the running executable however it was started; an unreadable link
    // gives an empty string.
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "" : path.string();
}

std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return path;
    // Works on the text alone: "/a/b/../c/" becomes "/a/c", links are not resolved and the path
    // need not exist. The loop below stops at one character so that the root stays "/".
    std::string text = absolute.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

PathKind KindOfPath(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link to a file counts as a file and a dangling one as missing.
    // Other failures, such as a directory that may not be searched, give kOther, so the name is
    // not taken for a free one.
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? PathKind::kMissing : PathKind::kOther;
    if (S_ISDIR(info.st_mode)) return PathKind::kDirectory;
    if (S_ISREG(info.st_mode)) return PathKind::kFile;
    return PathKind::kOther;
}

std::vector<std::string> FilesIn(const std::string& directory) {
    std::vector<std::string> names;
    DIR* listing = ::opendir(directory.c_str());
    // A directory that cannot be listed looks the same as an empty one.
    if (listing == nullptr) return names;
    while (const dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (KindOfPath(directory + "/" + name) == PathKind::kFile) names.push_back(name);
    }
    ::closedir(listing);
    // readdir promises no order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string WritableDirectoryProblem(const std::string& directory) {
    // Adding an entry needs both write and search permission. AT_EACCESS tests the effective ids,
    // which the later calls will run under.
    if (::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return Reason(errno);
    return "";
}

std::string MakeNewDirectory(const std::string& path, unsigned mode) {
    // mkdir's mode is reduced by the umask and chmod's is not: with umask 022, asking mkdir for
    // 0775 would give 0755. Until chmod runs only the owner can enter.
    if (::mkdir(path.c_str(), 0700) != 0) return Reason(errno);
    if (::chmod(path.c_str(), static_cast<mode_t>(mode)) != 0) {
        std::string reason = Reason(errno);
        ::rmdir(path.c_str());
        return reason;
    }
    return "";
}

std::string CreateNewFile(const std::string& path, const std::string& contents, unsigned mode) {
    FileSizeSignalIgnored quietLimit;
    // O_EXCL refuses any existing name, even a link, so the unlink at the end can only follow a
    // file this call made.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Reason(errno);
    std::string reason = WriteAll(fd, contents);
    // Each step runs only while reason is empty, so the first failure is the one reported. close()
    // runs regardless, and its own error counts only when nothing failed earlier.
    if (reason.empty() && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) reason = Reason(errno);
    if (reason.empty() && ::fsync(fd) != 0) reason = Reason(errno);
    if (::close(fd) != 0 && reason.empty()) reason = Reason(errno);
    if (!reason.empty()) ::unlink(path.c_str());
    return reason;
}

void RemoveNewFile(const std::string& path) {
    ::unlink(path.c_str());
}

// rmdir removes only an empty directory, so one that has gained other files stays.
void RemoveNewDirectory(const std::string& path) {
    ::rmdir(path.c_str());
}

std::string OwnerNames() {
    // The numbers stand in when an id has no name in the system's database, giving for example
    // "1000:1000".
    std::string userName = std::to_string(::geteuid());
    std::string groupName = std::to_string(::getegid());
    if (const struct passwd* user = ::getpwuid(::geteuid())) userName = user->pw_name;
    if (const struct group* group = ::getgrgid(::getegid())) groupName = group->gr_name;
    return userName + ":" + groupName;
}

}  // namespace ruf
