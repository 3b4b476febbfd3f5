// Making new directories and files without touching anything that exists: the file-system
// steps of setting up a door directory, each able to be taken back. Failures come back as
// the system's reason ("Permission denied"), never as an exception.
#pragma once

#include <string>
#include <vector>

namespace ruf {

// The running program's own file, absolute with links resolved; "" when the system cannot
// say.
std::string ProgramPath();

// The path made absolute against the working directory, with "." and ".." folded away.
std::string AbsolutePath(const std::string& path);

enum class PathKind { kMissing, kDirectory, kFile, kOther };
// What is at the path, following links: nothing when it or a directory above it is missing
// (or is a file); kOther when it cannot be looked at.
PathKind KindOfPath(const std::string& path);

// The names of the regular files in a directory, sorted; empty when it cannot be read.
std::vector<std::string> FilesIn(const std::string& directory);

// "" when this process may create and remove entries in the directory, else why not.
std::string WritableDirectoryProblem(const std::string& directory);

// Makes a directory that did not exist, with exactly `mode` (the umask does not apply).
// Returns "" or the reason it could not.
std::string MakeNewDirectory(const std::string& path, unsigned mode);

// Creates a file that did not exist (never through a link), writes all of `contents`,
// flushes it to disk and gives it exactly `mode`. On any failure nothing is left at the
// path. Returns "" or the reason.
std::string CreateNewFile(const std::string& path, const std::string& contents, unsigned mode);

// Takes back what the two calls above made; an entry already gone is passed over.
void RemoveNewFile(const std::string& path);
void RemoveNewDirectory(const std::string& path);

// "user:group" of this process, by name where the system knows them.
std::string OwnerNames();

}  // namespace ruf
