#pragma once

#include <cstddef>
#include <string_view>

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

// Whether every byte of `text` belongs to a well-formed UTF-8 sequence.
bool isValidUtf8(std::string_view text);

// The number of characters in `text`, counted as decodeUtf8At counts them.
std::size_t utf8Length(std::string_view text);

// Writes the UTF-8 form of code point c (at most U+10FFFF, no surrogate) to out, which
// has room for four bytes, and returns the number of bytes written.
std::size_t encodeUtf8(char32_t c, char* out);

// The first `count` characters of `text` (all of it when it has fewer).
std::string_view utf8Prefix(std::string_view text, std::size_t count);

}  // namespace kelvor
