#include "finder/Wildcard.h"

#include "text/CaseFold.h"
#include "text/Utf8.h"

namespace kelvor {

WildcardPattern::WildcardPattern(std::string_view pattern) : matchesAll_(pattern == "*.*") {
    chars_.reserve(pattern.size());
    for (std::size_t pos = 0; pos < pattern.size();) {
        const Utf8Char ch = decodeUtf8At(pattern, pos);
        pos += ch.length;
        if (ch.value == '*') {
            if (chars_.empty() || chars_.back() != kStar) chars_.push_back(kStar);
        } else if (ch.value == '?') {
            chars_.push_back(kAny);
        } else {
            chars_.push_back(foldCase(ch.value));
        }
    }
}

bool WildcardPattern::matches(std::string_view name) const {
    if (matchesAll_) return true;
    const std::size_t m = chars_.size();
    std::size_t p = 0;  // position in the pattern
    std::size_t n = 0;  // byte position in the name
    constexpr std::size_t kNoStar = static_cast<std::size_t>(-1);
    std::size_t starP = kNoStar;  // pattern position just after the last star
    std::size_t starN = 0;        // name position where that star's run ends so far
    while (n < name.size()) {
        if (p < m && chars_[p] == kStar) {
            starP = ++p;
            starN = n;
            continue;
        }
        const Utf8Char ch = decodeUtf8At(name, n);
        if (p < m && (chars_[p] == kAny || chars_[p] == foldCase(ch.value))) {
            ++p;
            n += ch.length;
            continue;
        }
        if (starP == kNoStar) return false;
        // Let the last star take one more character and try again from there.
        starN += decodeUtf8At(name, starN).length;
        n = starN;
        p = starP;
    }
    while (p < m && chars_[p] == kStar) ++p;
    return p == m;
}

bool wildcardMatch(std::string_view pattern, std::string_view name) {
    return WildcardPattern(pattern).matches(name);
}

}  // namespace kelvor
