#include "text/CaseFold.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "text/Utf8.h"

namespace kelvor::test {
namespace {

TEST(FoldCase, LowersTheCoveredScriptsAndLeavesTheRest) {
    const std::pair<char32_t, char32_t> cases[] = {
        {U'A', U'a'},
        {U'z', U'z'},
        {U'@', U'@'},
        {U'[', U'['},
        {U'À', U'à'},
        {U'Þ', U'þ'},
        {U'×', U'×'},
        {U'ß', U'ß'},
        {U'ÿ', U'ÿ'},
        {U'Ā', U'ā'},
        {U'Ķ', U'ķ'},
        {U'İ', U'İ'},
        {U'Ĺ', U'ĺ'},
        {U'Ň', U'ň'},
        {U'Ŋ', U'ŋ'},
        {U'Œ', U'œ'},
        {U'Ÿ', U'ÿ'},
        {U'Ź', U'ź'},
        {U'Ž', U'ž'},
        {U'ſ', U's'},
        {U'Α', U'α'},
        {U'Ω', U'ω'},
        {U'ς', U'σ'},
        {U'Ѐ', U'ѐ'},
        {U'Џ', U'џ'},
        {U'А', U'а'},
        {U'Я', U'я'},
        {U'€', U'€'},
        {kInvalidByteBase + 0xC4, kInvalidByteBase + 0xC4},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(foldCase(in), out) << std::hex << static_cast<unsigned>(in);
        EXPECT_EQ(foldCase(out), out) << "folding twice " << std::hex << static_cast<unsigned>(in);
    }
}

struct EqualCase {
    std::string a;
    std::string b;
    bool equal;
};

TEST(EqualsFolded, ComparesCharactersOnceFolded) {
    const EqualCase cases[] = {
        {"", "", true},
        {"Song", "sONG", true},
        {"äRA", "Ära", true},
        {"CAFÉ", "café", true},
        {"ŁÓDŹ", "łódź", true},
        {"МУЗЫКА", "музыка", true},
        {"Song", "Son", false},
        {"Son", "Song", false},
        {"e", "é", false},
        {"STRASSE", "straße", false},
        // Bytes that are not UTF-8 equal only themselves, in any case of the rest.
        {"\xC4RA", "\xC4ra", true},
        {"\xC4RA", "\xE4ra", false},
        {"\xC4RA", "ÄRA", false},
        {"\xE2\x82x", "\xE2\x82X", true},
    };
    for (const EqualCase& c : cases) {
        EXPECT_EQ(equalsFolded(c.a, c.b), c.equal) << '"' << c.a << "\" \"" << c.b << '"';
        if (c.equal) {
            EXPECT_EQ(hashFolded(c.a), hashFolded(c.b)) << c.a;
        }
    }
    EXPECT_NE(hashFolded("song"), hashFolded("snog"));
}

}  // namespace
}  // namespace kelvor::test
