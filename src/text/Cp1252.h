#pragma once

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

}  // namespace kelvor
