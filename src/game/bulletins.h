// The two score bulletins published from the top ten: plain text for any terminal, ANSI for
// the ones with colour.
#pragma once

#include <string>

#include "game/top_ten.h"
#include "platform/platform.h"

namespace ruf {

// The ANSI bulletin as the top-scores command and the end of a session show it: always this
// name in the door's directory, wherever the sysop has the bulletins written.
inline constexpr char kTopScoresScreen[] = "RUFG.BLT";

// The ANSI bulletin beside the plain one: "RUF.BLT" gives "RUFG.BLT", "C:\BBS\RUF.BLT"
// gives "C:\BBS\RUFG.BLT", an eight-character name gives up its last letter for the "G".
std::string AnsiBulletinName(const std::string& plainPath);

// The bulletins' text, CR LF ended, under title with the time they were made.
std::string PlainBulletin(const TopTen& list, const std::string& title, const LocalTime& now);
std::string AnsiBulletin(const TopTen& list, const std::string& title, const LocalTime& now);

}  // namespace ruf
