// GTUSER.BBS, one line of fields; never written back.
#pragma once

namespace ruf {

struct DoorSession;

void ReadGtuserBbs(DoorSession& session);

}  // namespace ruf
