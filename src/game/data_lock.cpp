#include "game/data_lock.h"

#include "platform/run_time_error.h"

namespace ruf {

FileLock LockDataFiles(int location) {
    try {
        return FileLock(kDataLockFile, kDataLockWaitMs);
    } catch (RunTimeError& error) {
        error.line = location;
        throw;
    }
}

}  // namespace ruf
