// The lock every door process in the directory holds around each read-modify-write of the
// game's data files, so nodes playing at once never lose or repeat a caller, a score or a
// month. The lock file is never deleted, so every node always locks the same file.
#pragma once

#include "platform/file_lock.h"

namespace ruf {

inline constexpr char kDataLockFile[] = "RUF.LCK";
// A hold lasts milliseconds; a node that has kept it this long is stuck, and the error
// report says so rather than writing over it.
inline constexpr int kDataLockWaitMs = 5000;

// Takes the lock; a wait that runs out is error 70 at this location number.
FileLock LockDataFiles(int location);

}  // namespace ruf
