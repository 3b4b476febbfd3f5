// A run-time fault with the system's error number and the location where it happened; the
// module error handler turns it into the error report.
#pragma once

#include <string>
#include <utility>

namespace ruf {

namespace errors {
constexpr int kOverflow = 6;
constexpr int kFileNotFound = 53;
constexpr int kDeviceIoError = 57;
constexpr int kDiskFull = 61;
constexpr int kInputPastEnd = 62;
constexpr int kBadRecordNumber = 63;
constexpr int kBadFileName = 64;
constexpr int kDeviceUnavailable = 68;
constexpr int kPermissionDenied = 70;
constexpr int kPathFileAccessError = 75;
constexpr int kPathNotFound = 76;
}  // namespace errors

struct RunTimeError {
    int number = 0;
    int line = 0;
    // The file the fault is about, when there is one, so the report can name it.
    std::string file = "";
};

// The error number the system gives for a failed file operation with this errno.
int ErrorNumberFromErrno(int errnoValue);
// The run-time error of a failed operation on that file.
RunTimeError FileError(int errnoValue, const std::string& path);

// Runs step and gives a run-time error from it that has no location yet this one, so the
// report says which step of the door failed; returns what step returns.
template <typename Step>
decltype(auto) AtLocation(int location, Step&& step) {
    try {
        return std::forward<Step>(step)();
    } catch (RunTimeError& error) {
        if (error.line == 0) error.line = location;
        throw;
    }
}

}  // namespace ruf
