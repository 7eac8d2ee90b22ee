#include "text/Blanks.h"

#include <gtest/gtest.h>

#include <string_view>

namespace kelvor::test {
namespace {

// Blanks are space and tab; spaces are the space alone. Nothing inside a text is cut.
TEST(Blanks, TrimmingCutsOnlyItsOwnCharactersAtTheEnds) {
    const struct {
        std::string_view text;
        std::string_view withoutBlanks;
        std::string_view withoutSpaces;
        bool allSpaces;
    } cases[] = {
        {"", "", "", true},
        {"   ", "", "", true},
        {" \t ", "", "\t", false},
        {"a", "a", "a", false},
        {"  a b  ", "a b", "a b", false},
        {"\ta b\t", "a b", "\ta b\t", false},
        {" \t a \t ", "a", "\t a \t", false},
        {"\na\n", "\na\n", "\na\n", false},
        {"\240a", "\240a", "\240a", false},  // a Windows-1252 no-break space stays
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimBlanks(c.text), c.withoutBlanks) << '"' << c.text << '"';
        EXPECT_EQ(trimSpaces(c.text), c.withoutSpaces) << '"' << c.text << '"';
        EXPECT_EQ(isAllSpaces(c.text), c.allSpaces) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace kelvor::test
