/*
 * Checks the lookup of one value in INI text held in memory, in two forms that must agree.
 * ProfileLookup scans the contents for a single section and key, while ProfileSection reads a
 * section once and then answers for many keys. A table states the rules with expected values and
 * is run through both. After that the single lookup serves as the reference for the section, on
 * awkward small files and on a large generated one.
 */
#include "settings/ProfileString.h"

#include <gtest/gtest.h>

#include <random>

#include <cctype>
#include <string>
#include <vector>

namespace kelvor::test {
namespace {

using namespace std::string_literals;

// Sizes count a terminator, as in a C buffer, so 255 allows values of up to 254 characters.
constexpr std::size_t kBuffer = 255;

struct LookupCase {
    const char* name;
    std::string contents;
    std::string section;
    std::string key;
    std::string expected;
};

// Prints the name alone; some cases hold a megabyte of text that would otherwise flood the output.
void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.name;
}

// Two different halves show which end a cut keeps: the first 254 characters are 150 a's and 104
// b's. This must stay above kCases, which uses it while being initialized.
const std::string k300 = std::string(150, 'a') + std::string(150, 'b');

// The first field becomes part of the test name, so it must be unique and use only letters and
// digits. Where two rules meet, the order counts: blanks are trimmed, then one pair of quotes is
// removed, then the value is cut. So the quoted 300 characters give 254 without a leading quote.
// The first matching section and the first matching key decide, even when that key is empty or a
// later section of the same name has more keys.
const LookupCase kCases[] = {
    // Names and the plain value.
    {"CapitalSectionFoundByLowerCase", "[STYLE]\n1=D:\\Music\\Rock\n", "style", "1",
     "D:\\Music\\Rock"},
    {"KeyWithoutRegardToCase", "[style]\nRock=x\n", "style", "rOCK", "x"},
    {"BlanksInsideBracketsDoNotCount", "[ \tstyle ]\n1=x\n", "style", "1", "x"},
    {"BlanksAroundKeyDoNotCount", "[style]\n  1 \t= x\n", "style", "1", "x"},
    {"BlanksAroundRequestedNames", "[style]\nsong=x\n", " style ", "song ", "x"},
    {"LeadingBlanksBeforeHeader", "  [style]  \n1=x\n", "style", "1", "x"},
    {"TextAfterBracketIgnored", "[style] trailing\n1=x\n", "style", "1", "x"},
    {"ValueAfterFirstEquals", "[style]\n1=a=b==c\n", "style", "1", "a=b==c"},
    // Names fold as file names do: accented letters too, bytes that are not UTF-8 only
    // match themselves.
    {"AccentedKeyWithoutRegardToCase", "[cue]\näRA=x\n", "cue", "Ära", "x"},
    {"AccentedSectionWithoutRegardToCase", "[CAFÉ]\n1=x\n", "café", "1", "x"},
    {"GreekAndCyrillicKeys", "[cue]\nΑΒ=x\nМУ=y\n", "cue", "му", "y"},
    {"AccentIsNotItsBaseLetter", "[cue]\ncafe=x\n", "cue", "café", ""},
    {"Latin1ByteIsNotItsUtf8Letter", "[cue]\n\xC4RA=x\n", "cue", "Ära", ""},
    {"Latin1ByteMatchesItself", "[cue]\n\xC4RA=x\n", "cue", "\xC4ra", "x"},
    {"FirstKeyWinsAcrossAccentedCase", "[cue]\nÉté=first\néTÉ=second\n", "cue", "été", "first"},
    {"NoCaseFoldingOfValue", "[style]\n1=/Music/ROCK\n", "style", "1", "/Music/ROCK"},
    {"Utf8BytesKeptAsTheyAre", "[style]\n1=/m\xC3\xA9tal/\xE9\n", "style", "1",
     "/m\xC3\xA9tal/\xE9"},
    // Blanks and quotes.
    {"BlanksAroundValueTrimmed", "[style]\n1= \t /Music/Rock \t \n", "style", "1", "/Music/Rock"},
    {"BlanksInsideValueKept", "[style]\n1= My Music \n", "style", "1", "My Music"},
    {"DoubleQuotesRemoved", "[style]\n1=\"/Music/Rock\"\n", "style", "1", "/Music/Rock"},
    {"SingleQuotesRemoved", "[style]\n1='/Music/Rock'\n", "style", "1", "/Music/Rock"},
    {"QuotesAfterTrimKeepInnerBlanks", "[style]\n1=  \" a b \"  \n", "style", "1", " a b "},
    {"OnlyOnePairRemoved", "[style]\n1=\"\"x\"\"\n", "style", "1", "\"x\""},
    {"MismatchedQuotesKept", "[style]\n1=\"x'\n", "style", "1", "\"x'"},
    {"LoneQuoteKept", "[style]\n1=\"\n", "style", "1", "\""},
    {"QuoteOnlyAtStartKept", "[style]\n1=\"x\n", "style", "1", "\"x"},
    {"EmptyQuotesGiveEmpty", "[style]\n1=\"\"\n", "style", "1", ""},
    // Length.
    {"Value254Whole", "[style]\n1=" + std::string(254, 'z') + "\n", "style", "1",
     std::string(254, 'z')},
    {"Value300CutTo254", "[style]\n1=" + k300 + "\n", "style", "1", k300.substr(0, 254)},
    {"QuotesRemovedBeforeCut", "[style]\n1=\"" + k300 + "\"\n", "style", "1", k300.substr(0, 254)},
    // Absence.
    {"EmptyValueIsEmpty", "[cue]\nsong=\n", "cue", "song", ""},
    {"BlankValueIsEmpty", "[cue]\nsong=  \t\n", "cue", "song", ""},
    {"MissingKey", "[style]\n1=x\n", "style", "2", ""},
    {"MissingSection", "[other]\n1=x\n", "style", "1", ""},
    {"KeyPrefixIsNotKey", "[style]\n10=x\n", "style", "1", ""},
    {"SectionPrefixIsNotSection", "[styles]\n1=x\n", "style", "1", ""},
    {"KeyBeforeAnyHeaderBelongsToNone", "1=x\n[style]\n", "style", "1", ""},
    {"KeyOfOtherSectionNotSeen", "[style]\n2=y\n[other]\n1=x\n", "style", "1", ""},
    {"LineWithoutEqualsIsNotKey", "[style]\n1\n1 x\n", "style", "1", ""},
    {"EmptyContents", "", "style", "1", ""},
    // Comments and repeats.
    {"CommentLineSkipped", "[style]\n;1=x\n1=y\n", "style", "1", "y"},
    {"IndentedCommentSkipped", "[style]\n \t;1=x\n", "style", "1", ""},
    // So a song whose name starts with ";" cannot be listed.
    {"CommentIsNoKeyEvenWhenAskedFor", "[cue]\n;-) Smile=yes\n", "cue", ";-) Smile", ""},
    {"SemicolonInsideValueKept", "[style]\n1=/a;b ;c\n", "style", "1", "/a;b ;c"},
    {"CommentedHeaderIsNoHeader", "[other]\n;[style]\n1=x\n", "style", "1", ""},
    {"BlankLinesSkipped", "\n\n[style]\n\n  \n1=x\n", "style", "1", "x"},
    {"FirstKeyWins", "[style]\n1=first\n1=second\n", "style", "1", "first"},
    {"FirstKeyWinsAcrossCase", "[cue]\nSong=first\nsong=second\n", "cue", "song", "first"},
    {"EmptyFirstKeyStillWins", "[cue]\nsong=\nsong=second\n", "cue", "song", ""},
    {"FirstSectionWins", "[style]\n1=first\n[style]\n1=second\n", "style", "1", "first"},
    {"LaterSectionAddsNothing", "[style]\n1=x\n[STYLE]\n2=y\n", "style", "2", ""},
    // Line ends.
    {"CrLf", "[style]\r\n1=x\r\n2=y\r\n", "style", "2", "y"},
    {"LoneCr", "[style]\r1=x\r2=y\r", "style", "2", "y"},
    {"MixedEnds", "[style]\r\n1=x\n2=y\r3=z", "style", "3", "z"},
    {"CrCrIsBlankLine", "[style]\r\r1=x\r\r", "style", "1", "x"},
    {"NoTrailingLineEnd", "[style]\n1=x", "style", "1", "x"},
    {"NoTrailingLineEndWithBlanks", "[style]\n1= x  ", "style", "1", "x"},
    {"CrLfNotInValue", "[style]\r\n1=x \r\n", "style", "1", "x"},
    // Byte-order mark.
    {"BomSkipped", "\xEF\xBB\xBF[style]\n1=x\n", "style", "1", "x"},
    {"BomOnlyAtStart", "[other]\n\xEF\xBB\xBF[style]\n1=x\n", "style", "1", ""},
    // Bad input.
    {"NulEndsValue", "[style]\n1=abc\0def\n"s, "style", "1", "abc"},
    {"NulThenBlanksTrimmed", "[style]\n1= abc \0def\n"s, "style", "1", "abc"},
    {"NulAtValueStartGivesEmpty", "[style]\n1=\0abc\n"s, "style", "1", ""},
    {"NulElsewhereHarmless", "\0\0[junk\0]\n[style]\n1=x\0\n2=y\n"s, "style", "2", "y"},
    {"BinaryJunkBeforeSection",
     "\x89PNG\x1A\0\xFF\xFE\x01\x02]=[\r\n\x7F\x80[[==]\n[style]\n1=x\n"s, "style", "1", "x"},
    {"BinaryJunkOnly", "\xFF\xFE\0\x01[\x02\r\r\n\x80=\x90\n"s, "style", "1", ""},
    {"MegabyteLineBeforeKey", std::string(1 << 20, 'x') + "\n[style]\n1=x\n", "style", "1", "x"},
    {"MegabyteValueCut", "[style]\n1=" + std::string(1 << 20, 'v'), "style", "1",
     std::string(254, 'v')},
    {"MegabyteKeyLineIsNotKey", "[style]\n" + std::string(1 << 20, 'k') + "\n1=x\n", "style", "1",
     "x"},
    // A "[" line without "]" is no header: the section before it goes on.
    {"UnclosedHeaderStartsNothing", "[style\n1=x\n", "style", "1", ""},
    {"UnclosedHeaderKeepsSection", "[style]\n[other\n1=x\n", "style", "1", "x"},
    {"UnclosedHeaderDoesNotEndFirstSection", "[style]\n[style\n1=x\n", "style", "1", "x"},
    {"UnclosedHeaderAtEnd", "[style]\n1=x\n[other", "style", "1", "x"},
};

// Carries no state of its own; it ties the two parameterized tests to the one table, so a new row
// is checked by both forms of the lookup.
class ProfileLookupTable : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ProfileLookupTable, GivesTheValueOfTheRules) {
    const LookupCase& c = GetParam();
    // The default is empty, so rows for a missing key, a missing section and an empty value all
    // expect the same "".
    EXPECT_EQ(ProfileLookup(c.contents, c.section, c.key, "", kBuffer), c.expected);
}

// Also covers the parameterized test defined below it, because GoogleTest combines tests and
// parameters when the program starts, not in source order.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileLookupTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The section read once gives every value of the table, as the single lookup does.
TEST_P(ProfileLookupTable, ReadOnceGivesTheSameValue) {
    const LookupCase& c = GetParam();
    const ProfileSection section(c.contents, c.section);
    EXPECT_EQ(section.value(c.key, "", kBuffer), c.expected);
    // hasValue means a value that is not empty: "song=" is a key that exists but answers false,
    // just like a missing key.
    EXPECT_EQ(section.hasValue(c.key), !c.expected.empty());
}

// Cue files with the traps of the format. Every name written in a file, with and
// without its blanks, in other cases and beside names that are not there, is asked of
// the single lookup and of the section read once: both must agree on each.
const std::string kTrickyCueFiles[] = {
    "",
    "no header\nSong=1\n",
    "[cue]\nA=1\n[other]\nB=1\n[CUE]\nB=1\nC=1\n",
    "[other]\nA=1\n[ cue ]\nB=1\n[cue]\nC=1\n",
    "[cue]\nSong=\nsong=1\nOther=1\nOTHER=\nThird = 1\nthird=\n",
    "[cue]\n;Song=1\n  ;Other=1\nThird=1 ;c\n;[other]\nFourth=1\n",
    "[cue]\nSong=\"\"\nOther=''\nThird=\" \"\nFourth='x'\nFifth=\"\nSixth=\"'\n",
    "[cue]\nSong=   \nOther=\t\nThird= x \nFourth\t=\t\n",
    "[cue]\rSong=1\rOther=\r\rThird=1\r\n\nFourth=1",
    "\xEF\xBB\xBF[cue]\nSong=1\n",
    "[x]\n\xEF\xBB\xBF[cue]\nSong=1\n",
    "[Cue]\nÄra=1\näRA=\nCAFÉ=\ncafé=1\nSONG=1\n\xC4ra=1\nŁÓDŹ=1\n",
    "[cue]\nSong=\0x\nOther=1\0\n\0Third=1\n"s,
    "Song=1\n[cue\nOther=1\n[cue]\n[other\nThird=1\n[]\nFourth=1\n",
    "[cue]\n=1\n a=b=1\n==\nSong =\n",
    "[cue]\nSong=" + std::string(300, 'v') + "\nOther=\"" + std::string(300, ' ') + "\"\n",
};

// Builds the keys to ask for: a fixed list with accented and Latin-1 names, then four variants of
// the name on each line of the file. Names come out of comments, headers and broken lines as well,
// since both lookups must also agree that those are no keys.
std::vector<std::string> namesAskedOf(const std::string& contents) {
    std::vector<std::string> names = {"",       "Song",  "song ", " SONG",  "Other", "Third",
                                      "Fourth", "Fifth", "Sixth", "A",      "B",     "C",
                                      "ära",    "ÄRA",   "café",  "CAFE",   "łódź",  "\xC4RA",
                                      "\xE4ra", "a",     "a=b",   "Missing"};
    std::size_t begin = 0;
    while (begin < contents.size()) {
        // Splits at single characters, so CR LF yields an extra empty line. That only adds empty
        // and blank names to the list, which are worth asking for anyway.
        std::size_t end = contents.find_first_of("\r\n", begin);
        // The last line may lack an end. begin then becomes size + 1, which stops the loop.
        if (end == std::string::npos) end = contents.size();
        const std::string line = contents.substr(begin, end - begin);
        // Without an equals sign, find gives npos and substr takes the whole line, so "[cue]"
        // itself is asked for as a key.
        const std::string name = line.substr(0, line.find('='));
        std::string upper = name;
        std::string lower = name;
        // The cast is needed because toupper is undefined for negative values, which bytes above
        // 0x7F may have as plain char. In the default locale only ASCII letters change, so
        // accented case pairs come from the fixed list.
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        names.insert(names.end(), {name, upper, lower, " " + name + "\t"});
        begin = end + 1;
    }
    return names;
}

TEST(ProfileSection, AgreesWithTheSingleLookupOnTrickyCueFiles) {
    for (const std::string& contents : kTrickyCueFiles) {
        // Cut to 60 characters, since some of these files hold values of 300.
        SCOPED_TRACE("file \"" + contents.substr(0, 60) + "\"");
        const ProfileSection section(contents, "cue");
        for (const std::string& key : namesAskedOf(contents)) {
            SCOPED_TRACE("key \"" + key + "\"");
            // The small sizes test the cut in both forms: with 4 the default "dflt" becomes "dfl",
            // and with 1 there is no room for any text. The section is built without a size, so
            // one object has to serve all three.
            for (const std::size_t buffer : {kBuffer, std::size_t{4}, std::size_t{1}}) {
                EXPECT_EQ(section.value(key, "dflt", buffer),
                          ProfileLookup(contents, "cue", key, "dflt", buffer));
            }
            // Asks with an empty default, since with "dflt" an absent key would look like one that
            // has a value.
            EXPECT_EQ(section.hasValue(key),
                      !ProfileLookup(contents, "cue", key, "", kBuffer).empty());
        }
    }
}

// Thousands of names, so the table probes past full runs of slots: names of every
// length around the eight-byte steps of the hash, in other cases, with accents, invalid
// bytes and blanks, repeated (the first wins), some with empty values; asked as they are,
// in other cases, and as names that are not there.
TEST(ProfileSection, AgreesWithTheSingleLookupOnAFileOfManyKeys) {
    // The seed is fixed, so a failure comes back on the next run with the same standard library.
    std::mt19937 rng(5000);
    // No piece contains an equals sign, a semicolon, a bracket or a line end, so a generated name
    // cannot turn into a comment, a header or two lines. Both cases of some letters are listed,
    // which lets different names fold to the same one.
    const std::vector<std::string> pieces = {"a", "B",    "z", "0", "-", " ",    ".",    "é",
                                             "É", "\xC4", "ß", "Ł", "ł", "\xFF", "song", "SONG"};
    auto randomName = [&] {
        std::string name;
        // Draws 0 to 14 pieces, so a name may be empty or consist of blanks alone.
        for (int n = std::uniform_int_distribution<int>(0, 14)(rng); n > 0; --n)
            name += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng)];
        return name;
    };
    std::vector<std::string> names;
    std::string contents = "[cue]\n";
    for (int i = 0; i < 2000; ++i) {
        // One line in five, from i = 4 on, takes an earlier name again, to test that the first
        // entry wins.
        std::string name =
            i % 5 == 4 && !names.empty() ? names[rng() % names.size()] : randomName();
        if (i % 7 == 0) name += std::to_string(i);
        names.push_back(name);
        contents += name + "=" + (i % 3 == 0 ? "" : "v" + std::to_string(i)) +
                    (i % 11 == 0 ? " " : "") + "\n";
    }
    const ProfileSection section(contents, "cue");
    std::vector<std::string> asked;
    // Takes one name in three, 667 in all, with five keys for each, because every single lookup
    // scans the large text again.
    for (std::size_t i = 0; i < names.size(); i += 3) {
        std::string upper = names[i];
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // The name itself, two variants of it, the name with an "x" added, and a fresh random
        // name; the last two are mostly absent from the file.
        for (const std::string& key :
             {names[i], upper, " " + names[i] + "\t", names[i] + "x", randomName()}) {
            SCOPED_TRACE("key \"" + key + "\"");
            EXPECT_EQ(section.value(key, "dflt", kBuffer),
                      ProfileLookup(contents, "cue", key, "dflt", kBuffer));
            asked.push_back(key);
        }
    }
    // The lookup of many keys at once gives what one at a time gives.
    const std::vector<std::string_view> keys(asked.begin(), asked.end());
    std::vector<std::uint8_t> found;
    section.hasValues(keys, found);
    // Stops on a wrong size, since the loop below indexes found by the position of the key.
    ASSERT_EQ(found.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(found[i] != 0, section.hasValue(keys[i])) << keys[i];
}

TEST(ProfileSection, KeepsOneEntryPerFoldedNameAndNoneWithoutTheSection) {
    // "Ära" and "ärA" fold to one name, and "Song" and "SONG" to another, which makes 2. The empty
    // first value of "Song" still takes an entry.
    EXPECT_EQ(ProfileSection("[cue]\nÄra=1\närA=2\nSong=\nSONG=3\n", "cue").keyCount(), 2u);
    EXPECT_EQ(ProfileSection("[other]\nSong=1\n", "cue").keyCount(), 0u);
    // A section built from nothing acts like one that was not found: value gives the default and
    // hasValue is false.
    const ProfileSection none;
    EXPECT_EQ(none.value("Song", "dflt", kBuffer), "dflt");
    EXPECT_FALSE(none.hasValue("Song"));
}

TEST(ProfileLookup, DefaultForEveryAbsenceAndCutToBuffer) {
    const std::string contents = "[style]\n1=abcdef\n";
    EXPECT_EQ(ProfileLookup(contents, "style", "2", "dflt", kBuffer), "dflt");
    EXPECT_EQ(ProfileLookup(contents, "other", "1", "dflt", kBuffer), "dflt");
    EXPECT_EQ(ProfileLookup("", "style", "1", "dflt", kBuffer), "dflt");
    EXPECT_EQ(ProfileLookup(contents, "style", "1", "dflt", 4), "abc");
    // The default is cut like a value: 3 leaves room for "df".
    EXPECT_EQ(ProfileLookup(contents, "style", "2", "dflt", 3), "df");
    EXPECT_EQ(ProfileLookup(contents, "style", "1", "dflt", 1), "");
    // A size of 0 must give an empty string; taking 1 off an unsigned 0 would wrap round to a huge
    // length and return the whole value.
    EXPECT_EQ(ProfileLookup(contents, "style", "1", "dflt", 0), "");
}

}  // namespace
}  // namespace kelvor::test
