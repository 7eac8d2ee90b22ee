#include <gtest/gtest.h>

#include "text/Cp1252.h"

namespace kelvor::test {
namespace {

TEST(Cp1252, DecodesEveryByteToUtf8) {
    const struct {
        unsigned char byte;
        char32_t codePoint;
        const char* utf8;
    } cases[] = {
        {0x00, 0x0000, ""},  // checked by code point only
        {0x41, 0x0041, "A"},      {0x7F, 0x007F, "\x7F"},   {0x80, 0x20AC, "\u20AC"},
        {0x81, 0x0081, "\u0081"},  // undefined in the code page
        {0x8A, 0x0160, "\u0160"}, {0x8D, 0x008D, "\u008D"}, {0x8F, 0x008F, "\u008F"},
        {0x90, 0x0090, "\u0090"}, {0x92, 0x2019, "\u2019"}, {0x99, 0x2122, "\u2122"},
        {0x9D, 0x009D, "\u009D"}, {0x9F, 0x0178, "\u0178"}, {0xA0, 0x00A0, "\u00A0"},
        {0xE9, 0x00E9, "\u00E9"}, {0xFE, 0x00FE, "\u00FE"}, {0xFF, 0x00FF, "\u00FF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp1252ToCodePoint(c.byte), c.codePoint) << int(c.byte);
        if (c.byte != 0) {
            EXPECT_EQ(cp1252ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8)
                << int(c.byte);
        }
    }
}

TEST(Cp1252, KeepsNulsAndDecodesAByteOrderMarkAsTwoLetters) {
    EXPECT_EQ(cp1252ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(cp1252ToUtf8("\xFF\xFEHi"), "\u00FF\u00FEHi");
    EXPECT_EQ(cp1252ToUtf8("R\xE9serv\xE9 \x80"), "R\u00E9serv\u00E9 \u20AC");
}

TEST(Cp1252, EncodesEveryByteBackFromItsDecodedForm) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(byte)), byte) << b;
    }
}

TEST(Cp1252, EncodesTextWhoseEveryCharacterHasAByte) {
    EXPECT_EQ(utf8ToCp1252(""), "");
    EXPECT_EQ(utf8ToCp1252("/music/Caf\u00E9/\u20AC \u0152uvre \u2122.mp3"),
              "/music/Caf\xE9/\x80 \x8Cuvre \x99.mp3");
    EXPECT_EQ(utf8ToCp1252(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Cp1252, RefusesCharactersOutsideTheCodePageAndInvalidUtf8) {
    const char* cases[] = {
        "snow \u2603",       // not in the code page
        "\u0080",            // a C1 control the code page puts a letter on
        "\u0100",            // just past Latin-1
        "\U0001F600",        // beyond the first plane
        "\xE9t\xE9",         // Windows-1252 bytes, not UTF-8
        "\xC3",              // cut short
        "\xC3\x28",          // continuation missing
        "\x80",              // stray continuation
        "\xC0\xAF",          // overlong "/"
        "\xE0\x80\xAF",      // overlong "/" in three bytes
        "\xED\xA0\x80",      // a surrogate
        "\xF4\x90\x80\x80",  // beyond U+10FFFF
        "\xFF",
    };
    for (const char* c : cases) EXPECT_EQ(utf8ToCp1252(c), std::nullopt) << c;
}

}  // namespace
}  // namespace kelvor::test
