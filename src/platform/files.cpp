/*
 * Reads, appends to and tests files by path, keeps fixed-length records, and offers small text
 * helpers that share no state. Most failing calls hand errno to FileError, so the caller gets a
 * RunTimeError that carries the path; the existence test, the delete and the size query answer
 * without throwing. Whole-file reads feed the line splitter, and appending relies on WriteAll
 * throwing to know when to roll back. A RecordFile owns one descriptor for its whole life and
 * passes an offset with each read and write, so calls do not depend on a file position left by an
 * earlier one.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/run_time_error.h"
#include "platform/write_all.h"

namespace ruf {

// Several system errors share one number, so the errno cannot be recovered from the result.
// Anything not listed falls to the device error.
int ErrorNumberFromErrno(int errnoValue) {
    switch (errnoValue) {
        case ENOENT:
            return errors::kFileNotFound;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return errors::kDiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
            return errors::kPermissionDenied;
        case ENOTDIR:
            return errors::kPathNotFound;
        case EISDIR:
        case ELOOP:
        case EBUSY:
        case ETXTBSY:
            return errors::kPathFileAccessError;
        case ENAMETOOLONG:
        case EINVAL:
            return errors::kBadFileName;
        case EMFILE:
        case ENFILE:
            return 67;  // "Too many files" is not in the report's table: shown as undefined
        case EIO:
            return errors::kDeviceIoError;
        default:
            return errors::kDeviceIoError;
    }
}

// Takes the errno as a value because close() and other calls may overwrite it: a caller that must
// close first saves it.
RunTimeError FileError(int errnoValue, const std::string& path) {
    return RunTimeError{ErrorNumberFromErrno(errnoValue), 0, path};
}

// write() may take only part of the data: of 10 bytes it may accept 6, and the loop then offers
// the last 4. On a throw some bytes may already be in the file and fd is still open; both are left
// to the caller.
void WriteAll(int fd, const std::string& contents, const std::string& path) {
    const char* data = contents.data();
    size_t size = contents.size();
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError(errno, path);
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

bool FileExists(const std::string& path) {
    // Opening, rather than a stat, makes a file the door may not read count as absent. A directory
    // also opens read-only, hence the type check afterwards.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool regular = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    ::close(fd);
    return regular;
}

void DeleteFile(const std::string& path) {
    ::unlink(path.c_str());
}

std::string ReadWholeFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError(errno, path);
    // Read straight into the string: a buffer on the stack would stay dirty memory of every
    // node for the rest of its call.
    constexpr size_t kPiece = 8192;
    std::string contents;
    for (;;) {
        const size_t had = contents.size();
        // The string grows by a full piece before each read and is cut back to what arrived. A
        // file of 10000 bytes gives 8192, then 1808, then 0, which ends the loop. A failed read
        // counts as 0 here, so an interrupted one is retried with the earlier bytes intact.
        contents.resize(had + kPiece);
        ssize_t n = ::read(fd, contents.data() + had, kPiece);
        contents.resize(had + static_cast<size_t>(std::max<ssize_t>(n, 0)));
        if (n < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            throw FileError(saved, path);
        }
        if (n == 0) break;
    }
    ::close(fd);
    // Gives back the spare capacity left by growing in whole pieces.
    contents.shrink_to_fit();
    return contents;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // For "a\r\nb" the first LF is at 2, giving "a" once its CR is dropped; start becomes 3 and
    // "b" runs to the end. Empty text gives no lines, and a final LF adds no empty line after it.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> ReadTextLines(const std::string& path) {
    return SplitLines(ReadWholeFile(path));
}

void AppendToFile(const std::string& path, const std::string& contents) {
    bool created = false;
    // Tried without O_CREAT first, so that created is true only when the exclusive open below made
    // the file. The rollback deletes the file only in that case.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0644);
        created = fd >= 0;
        // Another node made it meanwhile.
        if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    }
    if (fd < 0) throw FileError(errno, path);
    // The size before writing is the length the rollback cuts the file back to.
    struct stat before {};
    if (::fstat(fd, &before) != 0) {
        int saved = errno;
        ::close(fd);
        throw FileError(saved, path);
    }
    try {
        WriteAll(fd, contents, path);
    } catch (...) {
        // A full disk or a size limit leaves the file as it was (or not there), not with
        // half a line.
        [[maybe_unused]] int kept = ::ftruncate(fd, before.st_size);
        ::close(fd);
        if (created) ::unlink(path.c_str());
        throw;
    }
    ::close(fd);
}

// Any failure of stat gives -1, a directory that may not be searched as well as a missing file.
int64_t FileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return st.st_size;
}

// Only blanks are cut; tabs and CR stay. In "  ab " the text runs from 2 to 3, so two characters
// are kept.
std::string Trim(const std::string& text) {
    size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return "";
    size_t end = text.find_last_not_of(' ');
    return text.substr(start, end - start + 1);
}

// Only a to z change, whatever the locale, so bytes above 127 pass through untouched.
std::string UpperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string LowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Collects the longest plain decimal prefix and converts only that: "-12.5abc" gives -12.5,
// "1.2.3" stops at the second point and gives 1.2, and "1e5" gives 1 because exponents are not
// taken.
double LeadingNumber(const std::string& text) {
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    std::string number;
    if (text[i] == '-' || text[i] == '+') number += text[i++];
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            number += c;
            digits = true;
        } else if (c == '.' && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0;
    return std::strtod(number.c_str(), nullptr);
}

// Looking for "FOO" in "FOOD FOO", the match at 0 fails because D follows; the search goes on from
// 3 and finds the one at 5, which has a blank before it and the line's end after it.
bool HasWord(const std::string& line, const std::string& word) {
    size_t at = 0;
    while ((at = line.find(word, at)) != std::string::npos) {
        size_t end = at + word.size();
        bool starts = at == 0 || line[at - 1] == ' ';
        if (starts && (end == line.size() || line[end] == ' ')) return true;
        at = end;
    }
    return false;
}

std::string NumberText(int64_t value) {
    return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

// 2007 leaves 7 and becomes "07"; 1999 becomes "99".
std::string TwoDigits(int value) {
    std::string text = std::to_string(value % 100);
    return text.size() < 2 ? "0" + text : text;
}

// Existing contents are kept, as the file is not truncated. recordLength must be above zero:
// RecordCount divides by it.
RecordFile::RecordFile(const std::string& path, int recordLength)
    : path_(path), recordLength_(recordLength) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) throw FileError(errno, path);
}

RecordFile::~RecordFile() {
    if (fd_ >= 0) ::close(fd_);
}

int64_t RecordFile::RecordCount() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw FileError(errno, path_);
    // The division drops an unfinished record at the end: 250 bytes with records of 100 count as
    // 2.
    return st.st_size / recordLength_;
}

std::string RecordFile::Read(int64_t number) const {
    if (number < 1) throw RunTimeError{errors::kBadRecordNumber, 0, path_};
    std::string bytes(static_cast<size_t>(recordLength_), '\0');
    // Numbers start at 1, so record 3 of length 100 begins at byte 200.
    off_t offset = static_cast<off_t>((number - 1) * recordLength_);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done,
                            offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError(errno, path_);
        }
        // End of file inside the record leaves the remaining bytes at the zeros they were filled
        // with.
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return bytes;
}

void RecordFile::Write(int64_t number, const std::string& bytes) {
    if (number < 1) throw RunTimeError{errors::kBadRecordNumber, 0, path_};
    std::string record = bytes;
    // Shorter data is padded with blanks and longer data is cut, so a write cannot spill into the
    // next record.
    record.resize(static_cast<size_t>(recordLength_), ' ');
    off_t offset = static_cast<off_t>((number - 1) * recordLength_);
    ssize_t n;
    do {
        n = ::pwrite(fd_, record.data(), record.size(), offset);
    } while (n < 0 && errno == EINTR);
    if (n < 0) throw FileError(errno, path_);
    // A short write is reported as a full disk instead of being continued.
    if (static_cast<size_t>(n) != record.size()) throw FileError(ENOSPC, path_);
    // A saved caller or month survives a crash of the machine right after.
    if (::fdatasync(fd_) != 0) throw FileError(errno, path_);
}

}  // namespace ruf
