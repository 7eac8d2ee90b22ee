#pragma once

#include <cstddef>
#include <string>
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

// The folded form of a text, for the keys of a hash table: its characters folded with
// foldCase, written as UTF-8, with a byte that is not UTF-8 written as itself. Two texts
// have the same folded form exactly when equalsFolded holds them equal. The form is
// never longer than the text: foldText writes at most text.size() bytes to out and
// returns how many it wrote.
std::size_t foldText(std::string_view text, char* out);
std::string foldedText(std::string_view text);

}  // namespace kelvor
