// The sysop's two bottom rows: the status form and the key help, and the session's time
// accounting that every redraw recomputes.
#pragma once

namespace ruf {

struct DoorSession;

void DrawStatusLine(DoorSession& session);
void StatusLineToggle(DoorSession& session);
// Minutes after midnight, advanced by 1440 when the session has passed midnight.
void UpdateTimeAccounting(DoorSession& session);

}  // namespace ruf
