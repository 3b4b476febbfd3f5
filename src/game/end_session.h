#pragma once

namespace ruf {

// The normal end of a session: the record saved, the top ten and bulletins updated, the
// closing screens, then DoorExit.
[[noreturn]] void EndSession();

}  // namespace ruf
