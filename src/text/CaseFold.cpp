#include "text/CaseFold.h"

#include <cstdint>
#include <cstring>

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

std::size_t foldText(std::string_view text, char* out) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::size_t pos = 0;
    std::size_t written = 0;
    while (pos < text.size()) {
        // Eight ASCII bytes at a time: set bit 5 of each byte in 'A'..'Z'.
        if (text.size() - pos >= 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + pos, 8);
            if ((word & kHighBits) == 0) {
                const std::uint64_t fromA = word + 0x3F3F3F3F3F3F3F3FULL;  // high bit: >= 'A'
                const std::uint64_t pastZ = word + 0x2525252525252525ULL;  // high bit: > 'Z'
                word |= (fromA & ~pastZ & kHighBits) >> 2;
                std::memcpy(out + written, &word, 8);
                pos += 8;
                written += 8;
                continue;
            }
        }
        const unsigned char b = static_cast<unsigned char>(text[pos]);
        if (b < 0x80) {
            out[written++] = static_cast<char>((b >= 'A' && b <= 'Z') ? b + 0x20 : b);
            ++pos;
            continue;
        }
        const Utf8Char ch = decodeUtf8At(text, pos);
        pos += ch.length;
        if (ch.value >= kInvalidByteBase) {
            out[written++] = static_cast<char>(b);
        } else {
            // Folding never lengthens a character's UTF-8 form.
            written += encodeUtf8(foldCase(ch.value), out + written);
        }
    }
    return written;
}

std::string foldedText(std::string_view text) {
    std::string out(text.size(), '\0');
    out.resize(foldText(text, out.data()));
    return out;
}

}  // namespace kelvor
