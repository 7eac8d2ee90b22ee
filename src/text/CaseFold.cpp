#include "text/CaseFold.h"

#include <cstdint>

#include "text/Utf8.h"

namespace kelvor {

namespace {

// The folded character at `pos`, moving `pos` past it. ASCII takes the short way.
char32_t nextFolded(std::string_view text, std::size_t& pos) {
    const unsigned char b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
        ++pos;
        return (b >= 'A' && b <= 'Z') ? b + 0x20 : b;
    }
    const Utf8Char ch = decodeUtf8At(text, pos);
    pos += ch.length;
    return foldCase(ch.value);
}

}  // namespace

char32_t foldCase(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    if (c < 0xC0) return c;
    if (c <= 0xDE) return c == 0xD7 ? c : c + 0x20;  // À..Þ except ×
    if (c < 0x100) return c;
    if (c <= 0x137) return (c == 0x130) ? c : (c | 1);  // pairs Āā .. Ķķ (İ has no pair here)
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;     // Ĺĺ .. Ňň
    if (c >= 0x14A && c <= 0x177) return c | 1;                   // Ŋŋ .. Ŷŷ
    if (c == 0x178) return 0xFF;                                  // Ÿ → ÿ
    if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;     // Źź .. Žž
    if (c == 0x17F) return 's';                                   // long s
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;  // Greek capitals
    if (c == 0x3C2) return 0x3C3;                                 // final sigma
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;                // Ѐ..Џ
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;                // А..Я
    return c;
}

bool equalsFolded(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (nextFolded(a, i) != nextFolded(b, j)) return false;
    }
    return i == a.size() && j == b.size();
}

std::size_t hashFolded(std::string_view text) {
    // FNV-1a over the folded characters, one step per character.
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (std::size_t pos = 0; pos < text.size();) {
        h ^= nextFolded(text, pos);
        h *= 0x100000001b3ULL;
    }
    return static_cast<std::size_t>(h);
}

}  // namespace kelvor
