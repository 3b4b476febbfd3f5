// The top ten: the ten best days of the month, kept in a data file beside the bulletins.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ruf {

struct DoorSession;
struct GameSession;

struct TopTenEntry {
    int32_t score = 0;
    std::string name;
};

struct TopTen {
    std::string bulletinPath;  // line 1 of the data file as last read
    std::array<TopTenEntry, 10> entries{};
};

// "RUF.BUL", "RUF.BLT": the data file and the plain bulletin as the game first names it.
std::string TopTenDataFileName(DoorSession& session);
std::string DefaultBulletinPath(DoorSession& session);

// Makes sure the data file exists and reads it into topTen. A damaged file (too few lines,
// a score beyond 32 bits, no usable bulletin path) is read as its whole entries, best first
// as they stood, with fresh ones after them, and the rebuild noted on standard error.
void LoadTopTen(DoorSession& session, GameSession& game);
// The empty top ten of a new month, written with both bulletins: the data file keeps the
// bulletin path on its first line.
void StartNewTopTen(DoorSession& session, GameSession& game);
// Enters the caller's day into the top ten when it qualifies; rewrites the data file and
// both bulletins in every case.
void UpdateTopTen(DoorSession& session, GameSession& game, int32_t points);
// Writes the plain bulletin, the data file and the ANSI bulletin from topTen.
void WriteBulletins(DoorSession& session, GameSession& game);

}  // namespace ruf
