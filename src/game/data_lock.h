// The lock every door process in the directory holds around each read-modify-write of the
// game's data files, so nodes playing at once never lose or repeat a caller, a score or a
// month. The lock file is never deleted, so every node always locks the same file.
#pragma once

#include "platform/file_lock.h"

namespace ruf {

struct DoorSession;

inline constexpr char kDataLockFile[] = "RUF.LCK";
// A hold lasts milliseconds; a node that has kept it this long is stuck, and the error
// report says so rather than writing over it.
inline constexpr int kDataLockWaitMs = 5000;

// Takes the lock. A wait that runs out writes the drop file back, then is error 70 at this
// location number; a hang-up or carrier loss during the wait ends the call as a dropped call
// at once.
FileLock LockDataFiles(DoorSession& session, int location);

}  // namespace ruf
