// The caller's line holding the door's output back (a caller who stopped reading, XOFF, CTS
// low): the door waits for it without giving up its own deadlines.
#pragma once

#include <cstddef>

namespace ruf {

struct DoorSession;

// Waits until no more than `limit` bytes wait for the line. Meanwhile the sysop's keys are
// served, the status line is refreshed and the time limit ends the call as in the input loop;
// a line that takes no byte for longer than the idle limit has lost its caller. Returns false
// when a hang-up or carrier loss ended the wait (the carrier event is the caller's to raise).
// Output made while the wait serves a key or ends the call only queues.
bool AwaitLineRoom(DoorSession& session, size_t limit);

}  // namespace ruf
