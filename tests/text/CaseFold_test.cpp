#include "text/CaseFold.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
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
        EXPECT_EQ(foldedText(c.a) == foldedText(c.b), c.equal)
            << "folded forms of \"" << c.a << "\" \"" << c.b << '"';
    }
    EXPECT_EQ(foldedText("ſong ĲÄ\xC4\xE2\x82"), "song ĳä\xC4\xE2\x82");
}

// Texts built from pieces that fold to one another, that are not UTF-8, or that sit at
// the eight-byte steps of foldText: the folded forms are equal exactly when the texts
// are, and never longer.
TEST(FoldedText, EqualExactlyWhenTheTextsAreEqualFolded) {
    const std::pair<const char*, const char*> pieces[] = {
        {"a", "A"},       {"s", "ſ"},
        {"é", "É"},       {"ÿ", "Ÿ"},
        {"ω", "Ω"},       {"σ", "ς"},
        {"я", "Я"},       {"ѐ", "Ѐ"},
        {"\xC4", "\xC4"}, {"\xE2\x82", "\xE2\x82"},
        {"\xC3", "\xC3"}, {"\xF0\x9F", "\xF0\x9F"},
        {"\x80", "\x80"}, {"ABCDEFGH", "abcdefgh"},
        {"@[`{", "@[`{"}, {"\xA9", "\xA9"},
    };
    constexpr std::size_t kPieces = std::size(pieces);
    std::mt19937 random(7);
    std::size_t equalPairs = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string a;
        std::string b;
        const int length = static_cast<int>(random() % 12);
        for (int k = 0; k < length; ++k) {
            const auto& piece = pieces[random() % kPieces];
            a += random() % 2 ? piece.first : piece.second;
            // Mostly the same piece in either spelling, sometimes another one.
            const auto& other = random() % 8 ? piece : pieces[random() % kPieces];
            b += random() % 2 ? other.first : other.second;
        }
        const bool equal = equalsFolded(a, b);
        equalPairs += equal;
        ASSERT_EQ(foldedText(a) == foldedText(b), equal) << '"' << a << "\" \"" << b << '"';
        ASSERT_LE(foldedText(a).size(), a.size()) << a;
    }
    EXPECT_GT(equalPairs, 1000u);
}

// The letters a reader sorts with: accents and case aside, and the letters that sort
// as two; what foldCase folds but has no base letter stays as foldCase gives it.
TEST(FoldForSort, GivesTheBaseLetters) {
    const std::pair<char32_t, std::u32string> cases[] = {
        {U'É', U"e"},  {U'é', U"e"},  {U'E', U"e"}, {U'Æ', U"ae"}, {U'æ', U"ae"}, {U'Œ', U"oe"},
        {U'œ', U"oe"}, {U'ß', U"ss"}, {U'Ø', U"o"}, {U'Ç', U"c"},  {U'Ÿ', U"y"},  {U'Š', U"s"},
        {U'Ž', U"z"},  {U'Ł', U"l"},  {U'ı', U"i"}, {U'Þ', U"þ"},  {U'×', U"×"},  {U'÷', U"÷"},
        {U'Ω', U"ω"},  {U'Ж', U"ж"},  {U'€', U"€"}, {U'7', U"7"},
    };
    for (const auto& [c, expected] : cases) {
        char32_t out[2];
        const std::size_t n = foldForSort(c, out);
        EXPECT_EQ(std::u32string(out, n), expected) << "U+" << std::hex << static_cast<unsigned>(c);
    }
}

// The same words in UTF-8 and in Windows-1252 have the same key, and so do their forms
// in other cases and accents; keys compare as the folded characters do.
TEST(SortKeyText, SameKeyForTheSameLettersInEitherEncoding) {
    using enum TextEncoding;
    EXPECT_EQ(sortKeyText("\xc3\x89lectro", Utf8), "electro");
    EXPECT_EQ(sortKeyText("\xc9lectro", Windows1252), "electro");
    EXPECT_EQ(sortKeyText("ELECTRO", Utf8), "electro");
    EXPECT_EQ(sortKeyText("Stra\xc3\x9f"
                          "e",
                          Utf8),
              sortKeyText("STRASSE", Windows1252));
    EXPECT_EQ(sortKeyText("\x8cuvre", Windows1252), "oeuvre");
    EXPECT_EQ(sortKeyText("A long ASCII text, Twice Eight Bytes", Utf8),
              "a long ascii text, twice eight bytes");
    // A byte that is no UTF-8 comes after every character, in the order of the bytes.
    EXPECT_LT(sortKeyText("\xf4\x8f\xbf\xbf", Utf8), sortKeyText("\x80", Utf8));
    EXPECT_LT(sortKeyText("\x80", Utf8), sortKeyText("\xff", Utf8));
    // Windows-1252 reads every byte: € (0x80) is U+20AC, after the letters.
    EXPECT_EQ(sortKeyText("\x80", Windows1252), "\xe2\x82\xac");
    EXPECT_LT(sortKeyText("Zouk", Windows1252), sortKeyText("\x80", Windows1252));
}

}  // namespace
}  // namespace kelvor::test
