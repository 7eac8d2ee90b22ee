/*
 * Compiles a pattern once into folded characters and matches names against it. The constructor
 * also decides which matcher applies: everything for "*.*", a byte search for ASCII runs, or a
 * character walk for the rest. matches() only follows that choice, and nothing changes after
 * construction.
 */
#include "finder/Wildcard.h"

#include <algorithm>
#include <string>

#include "text/CaseFold.h"
#include "text/Utf8.h"

namespace kelvor {

WildcardPattern::WildcardPattern(std::string_view pattern) : matchesAll_(pattern == "*.*") {
    chars_.reserve(pattern.size());
    for (std::size_t pos = 0; pos < pattern.size();) {
        const Utf8Char ch = decodeUtf8At(pattern, pos);
        pos += ch.length;
        if (ch.value == '*') {
            // Neighbouring stars become one, since "**" matches just what "*" does.
            if (chars_.empty() || chars_.back() != kStar) chars_.push_back(kStar);
        } else if (ch.value == '?') {
            chars_.push_back(kAny);
        } else {
            chars_.push_back(foldCase(ch.value));
        }
    }

    // kAny lies above 0x80 too, so a "?" also sends the pattern to the character walk.
    asciiRuns_ = std::all_of(chars_.begin(), chars_.end(),
                             [](char32_t c) { return c == kStar || c < 0x80; });
    if (!asciiRuns_) return;
    hasStar_ = std::find(chars_.begin(), chars_.end(), kStar) != chars_.end();
    leadingStar_ = !chars_.empty() && chars_.front() == kStar;
    trailingStar_ = !chars_.empty() && chars_.back() == kStar;
    std::string run;
    for (const char32_t c : chars_) {
        if (c != kStar) {
            run += static_cast<char>(c);
        } else if (!run.empty()) {
            runs_.push_back(std::move(run));
            run.clear();
        }
    }
    // A pattern without a star always leaves exactly one run, even an empty one, because
    // matchesRuns compares the whole name with runs_.front(). "*abba*.mp*" leaves "abba" and
    // ".mp"; "*" alone leaves none.
    if (!run.empty() || !hasStar_) runs_.push_back(std::move(run));
}

bool WildcardPattern::matches(std::string_view name) const {
    if (matchesAll_) return true;
    if (asciiRuns_) return matchesRuns(name);
    return matchesByCharacters(name);
}

bool WildcardPattern::matchesRuns(std::string_view name) const {
    // The folded name is never longer than the name: a file name fits on the stack.
    char small[256];
    std::string large;
    char* out = small;
    if (name.size() > sizeof small) {
        large.resize(name.size());
        out = large.data();
    }
    const std::string_view folded(out, foldText(name, out));
    if (!hasStar_) return folded == runs_.front();

    std::size_t from = 0;
    std::size_t to = folded.size();
    std::size_t first = 0;
    std::size_t last = runs_.size();
    // With a star somewhere but not in front, the pattern begins with a run, so front() exists
    // here; the same holds for back() below.
    if (!leadingStar_) {
        if (!folded.starts_with(runs_.front())) return false;
        from = runs_.front().size();
        ++first;
    }
    if (!trailingStar_) {
        const std::string& end = runs_.back();
        // The length test keeps the first and last run from sharing characters: for "ab*ba" and
        // the name "aba", from is 2 and only one byte is left, so the two bytes of "ba" do not
        // fit.
        if (to - from < end.size() || !folded.ends_with(end)) return false;
        to -= end.size();
        --last;
    }
    for (std::size_t i = first; i < last; ++i) {
        // Taking the leftmost place for each run is enough, as it leaves the most room for those
        // that follow. The search stops at to, so a middle run cannot use bytes of the closing
        // one.
        const auto at = folded.substr(0, to).find(runs_[i], from);
        if (at == std::string_view::npos) return false;
        from = at + runs_[i].size();
    }
    return true;
}

bool WildcardPattern::matchesByCharacters(std::string_view name) const {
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
        // Without a star before this point there is no other way to line up the name.
        if (starP == kNoStar) return false;
        // Let the last star take one more character and try again from there.
        starN += decodeUtf8At(name, starN).length;
        // For "*ab" and "aab", the second "a" fails against "b"; the star then takes the first "a"
        // and "ab" is tried again from byte 1, where it fits.
        n = starN;
        p = starP;
    }
    while (p < m && chars_[p] == kStar) ++p;
    // The name is used up, so anything but stars left in the pattern means no match.
    return p == m;
}

bool wildcardMatch(std::string_view pattern, std::string_view name) {
    return WildcardPattern(pattern).matches(name);
}

}  // namespace kelvor
