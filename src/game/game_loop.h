// The games of a session: NewGame and the steps that follow it, run from one loop.
#pragma once

namespace ruf {

// Plays games from NewGame until the session ends; never returns.
[[noreturn]] void PlayGames();

}  // namespace ruf
