#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvor {

// The Unicode code point of one Windows-1252 byte. 0x80-0x9F map as the code page
// does; its five undefined bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control
// of the same number.
char32_t cp1252ToCodePoint(unsigned char byte);

// Appends the UTF-8 form of a code point below U+10000.
void appendUtf8(std::string& out, char32_t codePoint);

// Windows-1252 text, one byte per character, as UTF-8.
std::string cp1252ToUtf8(std::string_view bytes);

// The Windows-1252 byte of a code point; nullopt when the code page has none. The five
// undefined bytes come back from the C1 controls they decode to, so every byte makes
// the round trip.
std::optional<unsigned char> codePointToCp1252(char32_t codePoint);

// UTF-8 text as Windows-1252, one byte per character, when every character has a byte
// there; nullopt otherwise, and for anything that is not valid UTF-8 (a stray or
// missing continuation byte, an overlong form, a surrogate, beyond U+10FFFF).
std::optional<std::string> utf8ToCp1252(std::string_view utf8);

}  // namespace kelvor
