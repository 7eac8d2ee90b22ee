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

// How the bytes of a text are read as characters.
enum class TextEncoding {
    Utf8,         // an invalid byte is a character of its own (see decodeUtf8At)
    Windows1252,  // one byte per character
};

// The letters a reader sorts character c with, written to out (room for two): a Latin
// letter with an accent as its base letter (É, é, E and e alike), Æ as "ae", Œ as "oe",
// ß as "ss", Ø as "o", Ð as "d", in lower case; any other character as foldCase gives it.
// Returns how many were written.
std::size_t foldForSort(char32_t c, char32_t* out);

// A text's sort key: the characters of its bytes read in `encoding`, each folded with
// foldForSort, written as UTF-8, an invalid byte of a UTF-8 text as 0xF8 and itself.
// Byte by byte the keys compare as the folded characters do, an invalid byte after
// every character. Texts that differ in case or accents only have the same key.
std::string sortKeyText(std::string_view text, TextEncoding encoding);

}  // namespace kelvor
