#pragma once

#include <cstddef>
#include <string_view>

namespace kelvor {

// The lower-case form of a character for comparing without regard to case: ASCII,
// Latin-1 Supplement, Latin Extended-A, basic Greek and Cyrillic. Everything else is
// returned unchanged. Folding twice gives what folding once gives.
char32_t foldCase(char32_t c);

// True when the two UTF-8 texts hold the same characters once each is folded with
// foldCase (an invalid byte is a character of its own, see decodeUtf8At), so "äRA"
// equals "Ära" and "CAFÉ" equals "café".
bool equalsFolded(std::string_view a, std::string_view b);

// A hash of the folded characters: texts that equalsFolded holds equal hash equal.
std::size_t hashFolded(std::string_view text);

// Hash and equality for unordered containers whose keys compare as equalsFolded does.
// Both take any text type that converts to std::string_view, so a container of
// std::string keys can be searched with a std::string_view.
struct FoldedHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return hashFolded(text); }
};

struct FoldedEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return equalsFolded(a, b); }
};

}  // namespace kelvor
