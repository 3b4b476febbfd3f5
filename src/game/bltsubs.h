// The top ten, both score bulletins, the hall of fame and the help screens.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ruf {

// The ANSI bulletin as the top-scores command and the end of a session show it: always this
// name in the door's directory, wherever the sysop has the bulletins written.
inline constexpr char kTopScoresScreen[] = "RUFG.BLT";

struct TopTenEntry {
    int32_t score = 0;
    std::string name;
};

struct TopTen {
    std::string bulletinPath;  // line 1 of the data file as last read
    std::array<TopTenEntry, 10> entries{};
};

extern TopTen topTen;

// "RUF.BUL", "RUF.BLT": the data file and the plain bulletin as the game first names it.
std::string TopTenDataFileName();
std::string DefaultBulletinPath();
// The ANSI bulletin beside the plain one: "RUF.BLT" gives "RUFG.BLT", "C:\BBS\RUF.BLT"
// gives "C:\BBS\RUFG.BLT", an eight-character name gives up its last letter for the "G".
std::string AnsiBulletinName(const std::string& plainPath);

// Makes sure the data file exists and reads it into topTen. A damaged file (too few lines,
// a score beyond 32 bits, no usable bulletin path) is read as its whole entries, best first
// as they stood, with fresh ones after them, and the rebuild noted on standard error.
void LoadTopTen();
// The empty top ten of a new month, written with both bulletins: the data file keeps the
// bulletin path on its first line.
void StartNewTopTen();
// Enters the caller's day into the top ten when it qualifies; rewrites the data file and
// both bulletins in every case.
void UpdateTopTen(int32_t points);
// Writes the plain bulletin, the data file and the ANSI bulletin from topTen.
void WriteBulletins();

// The hall-of-fame screen, one month a line, paged at row 22.
void ShowHallOfFame();
// The top-scores and instructions commands; the command loop redraws the board after them.
void ShowTopScores();
void ShowInstructions();

}  // namespace ruf
