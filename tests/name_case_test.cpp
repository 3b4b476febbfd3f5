/*
 * Runs a table of names through ProperCaseName, which rewrites its argument in place, and compares
 * each result with the expected spelling.
 */
#include "screen/name_case.h"

#include <gtest/gtest.h>

namespace ruf {
namespace {

// A closing numeral stays in capitals after two words, but "SMITH II", with one word before it,
// becomes "Smith Ii".
TEST(ProperCaseName, WordsRomanNumeralsAndBlanks) {
    struct Case {
        std::string name, expected;
    } cases[] = {
        {"JOHN SMITH", "John Smith"},
        {"o'BRIEN-smith", "O'Brien-Smith"},
        {"MARY-ANNE MCDONALD", "Mary-Anne Mcdonald"},
        {"JOHN SMITH II", "John Smith II"},
        {"John Smith Iii", "John Smith III"},
        {"JOHN SMITH IV", "John Smith IV"},
        {"SMITH II", "Smith Ii"},
        {"JOHN SMITH V", "John Smith V"},
        {"  john", "  John"},
        {"r2d2 unit", "R2D2 Unit"},
        {"", ""},
    };
    // Taken by value, so the rewrite changes a copy and not the table.
    for (Case c : cases) {
        ProperCaseName(c.name);
        EXPECT_EQ(c.name, c.expected);
    }
}

}  // namespace
}  // namespace ruf
