/*
 * Reads the card game back from the text screen as a player would see it, and picks a move from
 * that. ReadBoard collects the hand and the top card, ChoosePlay takes a card from them, and
 * SlotKey turns its slot into the key to press. ChooseColourLetter names a colour for a wild card.
 * Colours are the low four bits of the screen attribute: 9, 10, 12 and 14 are the playing colours,
 * and 1 stands for a wild with none named.
 */
#include "support/board_reader.h"

#include <algorithm>
#include <map>
#include <string>

namespace ruf::test {

namespace {

std::string Text(const LocalScreen& screen, int row, int col, int width) {
    std::string text;
    // Stops at the screen's right edge. Leading blanks stay and trailing ones go, so an empty area
    // gives "".
    for (int c = col; c < col + width && c <= LocalScreen::kCols; ++c)
        text += static_cast<char>(screen.At(row, c).ch);
    auto last = text.find_last_not_of(' ');
    return last == std::string::npos ? "" : text.substr(0, last + 1);
}

// The face of a card whose three lines start at (row, col); nullopt for no card there.
std::optional<SeenCard> ReadFace(const LocalScreen& screen, int row, int col) {
    std::string first = Text(screen, row, col, 4);
    std::string third = Text(screen, row + 2, col, 4);
    SeenCard card;
    if (first.size() == 1 && first[0] >= '0' && first[0] <= '9') {
        card.value = first[0] - '0';
    } else if (first == "DRAW") {
        // Two cards begin with DRAW, and the third line tells them apart.
        card.value = third == "FOUR" ? 14 : 10;
    } else if (first == "BACK") {
        card.value = 11;
    } else if (first == "SKIP") {
        card.value = 12;
    } else if (first == "WILD") {
        card.value = 13;
    } else {
        return std::nullopt;
    }
    // The middle line carries the colour: " 7", " D", or "WILD" once a colour is named.
    std::string middle = Text(screen, row + 1, col, 4);
    if (card.value >= 13 && middle == "WILD" &&
        screen.At(row + 1, col).attr % 16 != screen.At(row + 1, col + 1).attr % 16) {
        card.colour = 1;  // the four-colour word of a wild not yet played
        return card;
    }
    // The first cell that is not blank gives the colour, since " 7" begins with a space.
    for (int c = col; c < col + 4; ++c) {
        if (screen.At(row + 1, c).ch != ' ') {
            card.colour = screen.At(row + 1, c).attr & 0x0F;
            break;
        }
    }
    if (card.value >= 13 && card.colour != 9 && card.colour != 10 && card.colour != 12 &&
        card.colour != 14)
        card.colour = 1;
    return card;
}

bool Playable(const SeenCard& card, const SeenCard& top, const BoardView& board) {
    if (card.value == 13) return true;
    if (card.value == 14)
        return std::none_of(board.hand.begin(), board.hand.end(),
                            [&](const SeenCard& held) { return held.colour == top.colour; });
    return card.colour == top.colour || card.value == top.value;
}

}  // namespace

BoardView ReadBoard(const LocalScreen& screen) {
    BoardView board;
    for (int slot = 1; slot <= 30; ++slot) {
        int line = (slot - 1) / 10;
        int top = 2 + 6 * line;
        int left = 3 + 6 * ((slot - 1) % 10);
        if (auto card = ReadFace(screen, top + 1, left + 1)) {
            card->slot = slot;
            board.hand.push_back(*card);
        }
    }
    board.top = ReadFace(screen, 17, 72);
    return board;
}

char SlotKey(int slot) {
    if (slot <= 9) return static_cast<char>('0' + slot);
    if (slot == 10) return '0';
    // Slot 11 is 'A' and slot 30 is 'T'.
    return static_cast<char>('A' + slot - 11);
}

std::optional<SeenCard> ChoosePlay(const BoardView& board) {
    if (!board.top) return std::nullopt;
    std::optional<SeenCard> wild;
    for (const SeenCard& card : board.hand) {
        if (!Playable(card, *board.top, board)) continue;
        if (card.value < 13) return card;
        // Wilds are held back until no ordinary card fits, and a 13 is preferred to a 14.
        if (!wild || card.value == 13) wild = card;
    }
    return wild;
}

char ChooseColourLetter(const BoardView& board) {
    // Wilds with colour 1 match no entry and are not counted. On a tie, or with an empty hand, the
    // first entry wins, which is 'B'.
    std::map<int, int> count{{9, 0}, {10, 0}, {12, 0}, {14, 0}};
    for (const SeenCard& card : board.hand)
        if (count.count(card.colour)) ++count[card.colour];
    auto best = std::max_element(count.begin(), count.end(),
                                 [](auto& a, auto& b) { return a.second < b.second; });
    static const std::map<int, char> kLetters{{9, 'B'}, {10, 'G'}, {12, 'R'}, {14, 'Y'}};
    return kLetters.at(best->first);
}

}  // namespace ruf::test
