#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvor {

// A name pattern in the style of the system's directory lookup:
//  - the whole name must match;
//  - "*" matches any run of characters, including none; "?" matches one character
//    (one UTF-8 character, or one invalid byte);
//  - letters match without regard to case (see foldCase in text/CaseFold.h);
//  - the pattern "*.*" matches every name, with or without a dot.
// There is no escape: "*" and "?" in a pattern are always wildcards (a literal "*" in a
// name is matched by the "*" wildcard like any other character). Short 8.3 forms do not
// exist here. Matching takes O(pattern × name) steps at worst and no extra memory:
// the greedy star with one saved position, never an exponential backtrack.
//
// A pattern made of ASCII runs between stars, with no "?" ("*.mp*", "*abba*.mp*": what
// the scan asks), takes a shorter way with the same answers: the name is folded once
// (foldText) and the runs are looked for in it as bytes, the first at the start unless
// a star leads, the last at the end unless a star ends the pattern, the others each
// after the one before. In a folded name an ASCII byte is always a character of its own,
// so a run of ASCII found among its bytes is a run of its characters.
class WildcardPattern {
  public:
    explicit WildcardPattern(std::string_view pattern);

    bool matches(std::string_view name) const;

    // The character-by-character matcher that every pattern can take; matches() gives
    // its answers.
    bool matchesByCharacters(std::string_view name) const;

  private:
    static constexpr char32_t kStar = 0xFFFFFFFF;
    static constexpr char32_t kAny = 0xFFFFFFFE;

    bool matchesRuns(std::string_view name) const;

    std::vector<char32_t> chars_;  // folded characters, kStar, kAny
    bool matchesAll_ = false;
    // The shorter way: the ASCII runs between the stars, folded, and where the stars are.
    bool asciiRuns_ = false;
    bool hasStar_ = false;
    bool leadingStar_ = false;
    bool trailingStar_ = false;
    std::vector<std::string> runs_;
};

// Matches one name against one pattern (compiles the pattern each call; a search over
// many names should keep a WildcardPattern).
bool wildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace kelvor
