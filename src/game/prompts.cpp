/*
 * Wraps the shared pause and line input for the game's message line, passing values through
 * game.pauseSeconds and session.inputText.
 */
#include "game/prompts.h"

#include "door/input.h"
#include "game/game_session.h"
#include "game/text.h"
#include "platform/files.h"
#include "session/session.h"

namespace ruf {

namespace {
// Five minutes for one answer.
constexpr int kAnswerSeconds = 300;
}

void HoldMessage(DoorSession& session, GameSession& game, const std::string& text, int colour,
                 int seconds) {
    ShowText(session, text, colour, 21, 20);
    // PauseSeconds gets no length as an argument, so it is set here first; the value stays in the
    // session afterwards.
    game.pauseSeconds = static_cast<int16_t>(seconds);
    PauseSeconds(session, game);
    ClearMessageLine(session);
}

std::string ReadOneKey(DoorSession& session, GameSession& game) {
    LineInput(session, {.maxLength = 1,
                        .timeLimit = kAnswerSeconds,
                        .echoFg = 15,
                        .echoBg = 0,
                        .autoReturn = game.hotkeyMode,
                        .prompt = "",
                        .promptFg = 0,
                        .promptBg = 0,
                        .row = 0,
                        .col = 0,
                        .echo = 1});
    // Upper case lets callers compare against capital letters only.
    return UpperCase(session.inputText);
}

}  // namespace ruf
