#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/ShownText.h"

namespace kelvor::test {
namespace {

// The escape rule, character by character: what a terminal would obey (controls of
// both sets, DEL, the bidi controls) and what is no text (bytes that are not UTF-8) is
// an escape; every other character passes as it is.
TEST(ShownText, EveryControlAndEveryByteThatIsNotUtf8IsAnEscape) {
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"ESC", "\x1B[2J", "\\x1B[2J"},
        {"BEL", "a\x07", "a\\x07"},
        {"backspace", "\x08", "\\x08"},
        {"NUL", std::string("\0", 1), "\\x00"},
        {"DEL", "\x7F", "\\x7F"},
        {"CR", "a\rb", "a\\rb"},
        {"LF", "new\nline.mp3", "new\\nline.mp3"},
        {"TAB", "\t", "\\t"},
        {"backslash", "C:\\x", "C:\\\\x"},
        {"U+009B CSI as UTF-8",
         "\xC2\x9B"
         "31m",
         "\\u{009B}31m"},
        {"U+009D OSC as UTF-8", "\xC2\x9D", "\\u{009D}"},
        {"U+0080, the first C1", "\xC2\x80", "\\u{0080}"},
        {"U+00A0, after the C1", "\xC2\xA0", "\xC2\xA0"},
        {"a raw 0x9B",
         "\x9B"
         "31m",
         "\\x9B31m"},
        {"U+202A LRE", "\xE2\x80\xAA", "\\u{202A}"},
        {"U+202E RLO",
         "abc\xE2\x80\xAE"
         "3pm.exe",
         "abc\\u{202E}3pm.exe"},
        {"U+2066 LRI", "\xE2\x81\xA6", "\\u{2066}"},
        {"U+2069 PDI", "\xE2\x81\xA9", "\\u{2069}"},
        {"U+2029 and U+202F beside the bidi controls", "\xE2\x80\xA9\xE2\x80\xAF",
         "\xE2\x80\xA9\xE2\x80\xAF"},
        {"U+2065 and U+206A beside the isolates", "\xE2\x81\xA5\xE2\x81\xAA",
         "\xE2\x81\xA5\xE2\x81\xAA"},
        {"a cut sequence", "caf\xC3", "caf\\xC3"},
        {"an overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"a Windows-1252 byte", "B\xE9", "B\\xE9"},
        {"0xFF", "\xFF", "\\xFF"},
        {"accents", "Caf\xC3\xA9 \xC3\x85sa \xC5\x92uvre", "Caf\xC3\xA9 \xC3\x85sa \xC5\x92uvre"},
        {"CJK", "\xE6\xA1\x9C", "\xE6\xA1\x9C"},
        {"beyond the BMP", "\xF0\x9F\x8E\xB5", "\xF0\x9F\x8E\xB5"},
        {"plain", "Rock/ABBA - Waterloo.mp3", "Rock/ABBA - Waterloo.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cli::shown(c.text), c.shown);
    }
}

// A Windows-1252 text is shown as the characters it decodes to, by the same rule: the
// five bytes the code page leaves undefined are C1 controls.
TEST(ShownText, AWindows1252TextIsShownAsItsCharacters) {
    struct Case {
        unsigned char byte;
        std::string shown;
    };
    const Case cases[] = {
        {0x81, "\\u{0081}"}, {0x8D, "\\u{008D}"},    {0x8F, "\\u{008F}"},    {0x90, "\\u{0090}"},
        {0x9D, "\\u{009D}"}, {0x9B, "\xE2\x80\xBA"}, {0x80, "\xE2\x82\xAC"}, {0xE9, "\xC3\xA9"},
        {0x1B, "\\x1B"},     {0x0A, "\\n"},          {0x5C, "\\\\"},         {'a', "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        char out[cli::kLongestShownCharacter];
        EXPECT_EQ(std::string(out, cli::putShownCp1252(out, c.byte)), c.shown);
    }
}

TEST(ShownText, AMessageIsOneLineWhateverItsTextHolds) {
    std::ostringstream err;
    cli::writeMessage(err, "load", "a\nb\x1B\xE2\x80\xAE");
    cli::writeMessage(err, "", "unknown command '\x9B'");
    EXPECT_EQ(err.str(),
              "kelvor load: a\\nb\\x1B\\u{202E}\n"
              "kelvor: unknown command '\\x9B'\n");
}

}  // namespace
}  // namespace kelvor::test
