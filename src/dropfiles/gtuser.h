// GTUSER.BBS, one line of fields; never written back.
#pragma once

namespace ruf {

void ReadGtuserBbs();

}  // namespace ruf
