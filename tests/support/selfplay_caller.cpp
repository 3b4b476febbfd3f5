/*
 * Answers the door's prompts from what the local screen shows. ChooseKeys asks ChooseKey for an
 * answer, which reads the prompt, consults the game's own rules for legal cards and draws from the
 * seeded generator. Adding, removing or reordering a random draw therefore changes the rest of the
 * game played from a given seed.
 */
#include "support/selfplay_caller.h"

#include "game/board.h"
#include "game/deck.h"
#include "game/game_session.h"
#include "game/play.h"
#include "game/turn_flags.h"

namespace ruf::test {

std::string SelfPlayCaller::Prompt() const {
    const LocalScreen& screen = platform_.screen;
    // Row 23 is looked at first, so a press-Enter prompt wins over text still standing in the
    // message row.
    if (screen.RowText(23).find("Press (ENTER)") != std::string::npos) return "Press";
    return screen.RowText(21).substr(19, 25);
}

bool SelfPlayCaller::Chance(int percent) {
    // Draws 1 to 100 inclusive, so a percent of 5 succeeds on 1 to 5, and 0 never does.
    return std::uniform_int_distribution<int>(1, 100)(rng_) <= percent;
}

std::vector<int> SelfPlayCaller::LegalSlots() const {
    std::vector<int> slots;
    for (int slot = 1; slot <= kShownSlots; ++slot) {
        // Empty slots are sorted out first, so the rules are asked only about real cards.
        if (game_.table.playerHand[slot].colour != cards::kEmpty && IsLegalPlay(game_, slot)) {
            slots.push_back(slot);
        }
    }
    return slots;
}

std::optional<std::string> SelfPlayCaller::ChooseKey() {
    const std::string prompt = Prompt();
    if (prompt == "Press") return "\r";
    if (prompt.starts_with("Enter Command")) {
        ++commandPrompts_;
        // The chances are tried in turn, so each later one applies only when those before it
        // failed. "Y" is reached only with a legal card in hand, which the next prompt needs.
        if (Chance(2)) return "!";
        if (Chance(2)) return "*";
        if (Chance(1)) return "Q";
        if (Chance(5) || LegalSlots().empty()) return "=";
        return "Y";
    }
    if (prompt.starts_with("Which One?")) {
        const std::vector<int> slots = LegalSlots();
        if (slots.empty()) return "";
        return KeyOfSlot(slots[std::uniform_int_distribution<size_t>(0, slots.size() - 1)(rng_)]);
    }
    if (prompt.starts_with("Choose The Play Color")) {
        if (Chance(3) && prompt.find("(A)bort") != std::string::npos) return "A";
        return std::string(1, "BGRY"[std::uniform_int_distribution<int>(0, 3)(rng_)]);
    }
    if (prompt.starts_with("Play this card now?")) {
        return IsLegalPlay(game_, game_.turn.lastDrawnSlot) ? "Y" : "N";
    }
    return std::nullopt;
}

std::optional<std::string> SelfPlayCaller::ChooseKeys() {
    const std::optional<std::string> key = ChooseKey();
    if (!key) return key;
    // Outside hot-key mode "Y" becomes "Y" and Enter. An empty answer becomes Enter in either
    // mode, so the door always gets a key.
    return game_.hotkeyMode == 0 || key->empty() ? *key + "\r" : *key;
}

}  // namespace ruf::test
