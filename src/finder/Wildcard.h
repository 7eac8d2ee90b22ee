#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace kelvor {

// One character of a UTF-8 text: its code point and how many bytes it takes. A byte
// that does not start a well-formed UTF-8 sequence (a stray continuation byte, an
// overlong form, a surrogate, a cut-off sequence) is one character of its own, with a
// value above the Unicode range (kInvalidByteBase + the byte), so it only ever equals
// the same invalid byte.
inline constexpr char32_t kInvalidByteBase = 0x110000;

struct Utf8Char {
    char32_t value;
    std::size_t length;
};

// Decodes the character that starts at `pos` (pos < text.size()).
Utf8Char decodeUtf8At(std::string_view text, std::size_t pos);

// The number of characters in `text`, counted as decodeUtf8At counts them.
std::size_t utf8Length(std::string_view text);

// The lower-case form of a character for comparing without regard to case: ASCII,
// Latin-1 Supplement, Latin Extended-A, basic Greek and Cyrillic. Everything else is
// returned unchanged.
char32_t foldCase(char32_t c);

// A name pattern in the style of the system's directory lookup:
//  - the whole name must match;
//  - "*" matches any run of characters, including none; "?" matches one character
//    (one UTF-8 character, or one invalid byte);
//  - letters match without regard to case (see foldCase);
//  - the pattern "*.*" matches every name, with or without a dot.
// There is no escape: "*" and "?" in a pattern are always wildcards (a literal "*" in a
// name is matched by the "*" wildcard like any other character). Short 8.3 forms do not
// exist here. Matching takes O(pattern × name) steps at worst and no extra memory:
// the greedy star with one saved position, never an exponential backtrack.
class WildcardPattern {
  public:
    explicit WildcardPattern(std::string_view pattern);

    bool matches(std::string_view name) const;

  private:
    static constexpr char32_t kStar = 0xFFFFFFFF;
    static constexpr char32_t kAny = 0xFFFFFFFE;

    std::vector<char32_t> chars_;  // folded characters, kStar, kAny
    bool matchesAll_ = false;
};

// Matches one name against one pattern (compiles the pattern each call; a search over
// many names should keep a WildcardPattern).
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace kelvor
