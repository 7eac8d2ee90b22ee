#include "finder/Wildcard.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace kelvor::test {
namespace {

struct MatchCase {
    const char* pattern;
    std::string name;
    bool matches;
};

void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << '"' << c.pattern << "\" vs \"" << c.name << '"';
}

class WildcardMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WildcardMatchTest, MatchesAsTheLookupDoes) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.matches)
        << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
    EXPECT_EQ(WildcardPattern(c.pattern).matchesByCharacters(c.name), c.matches)
        << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WildcardMatchTest,
    ::testing::Values(
        // "*.*" matches every name, with or without a dot; other dot patterns do not.
        MatchCase{"*.*", "song.mp3", true}, MatchCase{"*.*", "README", true},
        MatchCase{"*.*", ".hidden", true}, MatchCase{"*.mp3", "README", false},
        MatchCase{"a.*", "a", false},
        // The whole name must match.
        MatchCase{"*.mp*", "song.mp3", true}, MatchCase{"*.mp*", "Best of.mpeg", true},
        MatchCase{"*.mp*", "song.mp3.txt", true}, MatchCase{"*.mp*", "Live.mp3", true},
        MatchCase{"*.mp*", "song.ogg", false}, MatchCase{"*.mp*", "mp3", false},
        MatchCase{"song", "song.mp3", false}, MatchCase{"ong.mp3", "song.mp3", false},
        MatchCase{"", "", true}, MatchCase{"", "a", false}, MatchCase{"*", "", true},
        // A pattern longer than the name.
        MatchCase{"song.mp3x", "song.mp3", false}, MatchCase{"abc*", "ab", false},
        MatchCase{"a*b*c", "abc", true}, MatchCase{"a*b*c", "acb", false},
        MatchCase{"*a*", "bab", true}, MatchCase{"**a**", "a", true},
        // The filter of the scan.
        MatchCase{"*abba*.mp*", "ABBA - Waterloo.mp3", true},
        MatchCase{"*abba*.mp*", "Best of Abba.mpeg", true},
        MatchCase{"*abba*.mp*", "Waterloo.mp3", false}, MatchCase{"*abba *.mp*", "abba.mp3", false},
        // "?" is one character: one UTF-8 sequence or one invalid byte.
        MatchCase{"?", "a", true}, MatchCase{"?", "ab", false}, MatchCase{"??", "a", false},
        MatchCase{"?", "é", true}, MatchCase{"??", "é", false}, MatchCase{"?", "€", true},
        MatchCase{"?", "\xF0\x9F\x8E\xB5", true}, MatchCase{"?", "\xFF", true},
        MatchCase{"?", "\xE2\x82", false}, MatchCase{"??", "\xE2\x82", true},
        MatchCase{"?", "\xC0\xAF", false},  // an overlong form is two bad bytes
        MatchCase{"caf?.mp3", "café.mp3", true}, MatchCase{"caf??.mp3", "café.mp3", false},
        // Case: ASCII and accented Latin letters.
        MatchCase{"SONG.MP3", "song.mp3", true}, MatchCase{"*.MP*", "a.mP3", true},
        MatchCase{"É*", "été.mp3", true}, MatchCase{"*CAFÉ*", "café noir.mp3", true},
        MatchCase{"ÀÖØÞ", "àöøþ", true}, MatchCase{"ŁÓDŹ", "łódź", true},
        MatchCase{"ŒUVRE", "œuvre", true}, MatchCase{"Ÿ", "ÿ", true}, MatchCase{"ĹĽŇ", "ĺľň", true},
        MatchCase{"ΑΒΓ", "αβγ", true}, MatchCase{"МУЗЫКА", "музыка", true},
        MatchCase{"×", "÷", false}, MatchCase{"e", "é", false},
        MatchCase{"STRASSE", "straße", false},
        // Bytes that are not UTF-8 only match the same bytes.
        MatchCase{"\xFF*", "\xFF\xFE.mp3", true}, MatchCase{"\xFE*", "\xFF\xFE.mp3", false},
        MatchCase{"*.mp3", "\xFF\xFE.mp3", true},
        // A "*" in a name is an ordinary character for the wildcards.
        MatchCase{"a*c", "a*c", true}, MatchCase{"a?c", "a*c", true},
        MatchCase{"*.mp*", "*.mp3", true}));

// The shorter way for patterns of ASCII runs between stars against the matcher of
// characters, on random names and patterns: letters in both cases, dots, accented
// letters (one folding to an ASCII letter), invalid UTF-8 bytes alone and after a lead
// byte, and the scan's own patterns.
TEST(WildcardPattern, TheShortWayForRunsBetweenStarsGivesTheMatcherOfCharacters) {
    std::mt19937 rng(31);
    const std::vector<std::string> nameParts = {"a",        "A",
                                                "b",        "M",
                                                "m",        "p",
                                                "P",        ".",
                                                ".mp",      ".MP3",
                                                "3",        " ",
                                                "s",        "\xC5\xBF" /* long s */,
                                                "\xC3\xA9", "\xC3\x89",
                                                "\xC3",     "\xA9",
                                                "\xFF",     "\xE2\x82\xAC",
                                                "\xE0\x80", "*",
                                                "?"};
    const std::vector<std::string> patternParts = {
        "*", "*", "a", "B", ".",        ".mp",      ".MP",  "p",   "3",
        " ", "s", "S", "?", "\xC3\xA9", "\xC5\xBF", "\xC3", "\xA9"};
    auto textOf = [&rng](const std::vector<std::string>& parts, int most) {
        std::string text;
        for (int n = std::uniform_int_distribution<int>(0, most)(rng); n > 0; --n)
            text += parts[std::uniform_int_distribution<std::size_t>(0, parts.size() - 1)(rng)];
        return text;
    };
    std::vector<std::string> patterns = {"*.mp*", "*abba*.mp*", "*  a*.mp*", "*.MP3",
                                         "a*",    "*a",         "a*a",       "*",
                                         "**",    "",           "song.mp3",  "*s*s*"};
    for (int i = 0; i < 300; ++i) patterns.push_back(textOf(patternParts, 6));
    std::vector<std::string> names = {
        "", "a", "aa", "song.mp3", "SONG.MP3", "Best of Abba.mpeg", "abba.mp", ".mp", "x.mP3.txt"};
    for (int i = 0; i < 400; ++i) names.push_back(textOf(nameParts, 10));
    for (const std::string& p : patterns) {
        const WildcardPattern pattern(p);
        for (const std::string& name : names) {
            ASSERT_EQ(pattern.matches(name), pattern.matchesByCharacters(name))
                << "pattern \"" << p << "\" name \"" << name << "\"";
        }
    }
}

TEST(wildcardMatch, ManyStarsAgainstALongNameEndQuickly) {
    // An exponential backtrack would not finish this.
    const std::string name(20000, 'a');
    EXPECT_FALSE(wildcardMatch("*a*a*a*a*a*a*a*a*a*a*a*a*b", name));
    EXPECT_TRUE(wildcardMatch("*a*a*a*a*a*a*a*a*a*a*a*a*a", name));
}

TEST(WildcardPattern, OneCompiledPatternServesManyNames) {
    const WildcardPattern pattern("*.mp*");
    EXPECT_TRUE(pattern.matches("a.mp3"));
    EXPECT_FALSE(pattern.matches("a.jpg"));
    EXPECT_TRUE(pattern.matches("B.MPEG"));
}

}  // namespace
}  // namespace kelvor::test
