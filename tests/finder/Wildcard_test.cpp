#include "finder/Wildcard.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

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
