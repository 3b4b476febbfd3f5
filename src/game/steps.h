// The game's steps. Every step function returns the step that comes next, and every
// operation that may end the game or hand the move over returns that outcome for its
// callers to pass up, so one loop runs the whole session at a constant stack depth.
#pragma once

#include <cstdint>

namespace ruf {

enum class [[nodiscard]] Step : uint8_t{
    kContinue,      // no hand-over: the operation returned to its caller
    kNewGame,       // deal and draw the next game
    kCommandLoop,   // the caller's command prompt
    kComputerTurn,  // the computer announces its turn
    kComputerScan,  // the computer looks for a card (again)
    kGameOver,      // a game has been scored: the next one or the end of play
    kEndSession,    // the caller quit
};

}  // namespace ruf
