/*
 * Checks the UTF-8 helpers against fixed examples: decoding at an offset, counting, encoding and
 * cutting to a number of characters. The tests share one rule: a byte that starts no well-formed
 * sequence is a character of its own, with the value kInvalidByteBase plus that byte. The tests
 * share no state and can run in any order.
 */
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvor::test {
namespace {

struct DecodeCase {
    std::string text;
    char32_t value;
    std::size_t length;
};

TEST(Utf8, DecodesWellFormedSequencesAndTakesEveryOtherByteAlone) {
    // E0 80 AF yields length 1, not 3, so 80 and AF are left to be decoded by themselves. A hex
    // escape takes in every hex digit after it; "\xC3x" works because x is not one.
    const DecodeCase cases[] = {
        {"a", U'a', 1},
        {"\xC3\xA9", U'é', 2},
        {"\xE2\x82\xAC", U'€', 3},
        {"\xF0\x9F\x8E\xB5", U'\U0001F3B5', 4},
        {"\x80", kInvalidByteBase + 0x80, 1},              // stray continuation byte
        {"\xC0\xAF", kInvalidByteBase + 0xC0, 1},          // overlong two-byte form
        {"\xE0\x80\xAF", kInvalidByteBase + 0xE0, 1},      // overlong three-byte form
        {"\xED\xA0\x80", kInvalidByteBase + 0xED, 1},      // surrogate
        {"\xF4\x90\x80\x80", kInvalidByteBase + 0xF4, 1},  // above U+10FFFF
        {"\xE2\x82", kInvalidByteBase + 0xE2, 1},          // cut off
        {"\xC3x", kInvalidByteBase + 0xC3, 1},             // no continuation
        {"\xFF", kInvalidByteBase + 0xFF, 1},
    };
    for (const DecodeCase& c : cases) {
        const Utf8Char ch = decodeUtf8At(c.text, 0);
        EXPECT_EQ(ch.value, c.value) << c.text;
        EXPECT_EQ(ch.length, c.length) << c.text;
    }
}

TEST(Utf8, CountsCharactersAndInvalidBytes) {
    EXPECT_EQ(utf8Length(""), 0u);
    EXPECT_EQ(utf8Length("Café"), 4u);
    EXPECT_EQ(utf8Length("\xFF\xFE"), 2u);
    EXPECT_EQ(utf8Length("\xE2\x82"), 2u);
    EXPECT_EQ(utf8Length("\xED\xA0\x80"), 3u);  // a surrogate is not a character
}

TEST(Utf8, EncodesWhatItDecodes) {
    // The values lie on both sides of each change in encoded length (7F and 80, 7FF and 800, FFFF
    // and 10000) and end with the last code point, 10FFFF.
    for (const char32_t c : {U'a', U'\x7F', U'\x80', U'é', U'\x7FF', U'\x800', U'€', U'\xFFFF',
                             U'\U00010000', U'\U0001F3B5', U'\U0010FFFF'}) {
        char out[4];
        const std::size_t length = encodeUtf8(c, out);
        const Utf8Char back = decodeUtf8At(std::string_view(out, length), 0);
        EXPECT_EQ(back.value, c) << std::hex << static_cast<unsigned>(c);
        EXPECT_EQ(back.length, length) << std::hex << static_cast<unsigned>(c);
    }
}

TEST(Utf8, PrefixTakesWholeCharacters) {
    EXPECT_EQ(utf8Prefix("Café.mp3", 4), "Café");
    EXPECT_EQ(utf8Prefix("Café", 3), "Caf");
    EXPECT_EQ(utf8Prefix("ab", 5), "ab");
    EXPECT_EQ(utf8Prefix("ab", 0), "");
    // The cut-off E2 counts as one character, so one byte is taken; in the next line one character
    // takes four.
    EXPECT_EQ(utf8Prefix("\xE2\x82x", 1), "\xE2");
    EXPECT_EQ(utf8Prefix("\xF0\x9F\x8E\xB5!", 1), "\xF0\x9F\x8E\xB5");
}

}  // namespace
}  // namespace kelvor::test
