#include "text/CaseFold.h"

#include <cstdint>
#include <cstring>

#include "text/AsciiWord.h"
#include "text/Cp1252.h"
#include "text/Utf8.h"

namespace kelvor {

namespace {

// The Latin letters of U+00C0 to U+017F, one entry each: the lower-case form that
// foldCase gives, and the base letters that a reader sorts the letter with (empty for
// × and ÷, which are no letters). Þ and þ keep a place of their own, after z.
struct LatinLetter {
    char16_t lower;
    char base[3];
};
constexpr char32_t kLatinFirst = 0xC0;
constexpr char32_t kLatinLast = 0x17F;
constexpr LatinLetter kLatinLetters[kLatinLast - kLatinFirst + 1] = {
    {0x0E0, "a"}, {0x0E1, "a"}, {0x0E2, "a"},  {0x0E3, "a"},   // U+00C0 ÀÁÂÃ
    {0x0E4, "a"}, {0x0E5, "a"}, {0x0E6, "ae"}, {0x0E7, "c"},   // U+00C4 ÄÅÆÇ
    {0x0E8, "e"}, {0x0E9, "e"}, {0x0EA, "e"},  {0x0EB, "e"},   // U+00C8 ÈÉÊË
    {0x0EC, "i"}, {0x0ED, "i"}, {0x0EE, "i"},  {0x0EF, "i"},   // U+00CC ÌÍÎÏ
    {0x0F0, "d"}, {0x0F1, "n"}, {0x0F2, "o"},  {0x0F3, "o"},   // U+00D0 ÐÑÒÓ
    {0x0F4, "o"}, {0x0F5, "o"}, {0x0F6, "o"},  {0x0D7, ""},    // U+00D4 ÔÕÖ×
    {0x0F8, "o"}, {0x0F9, "u"}, {0x0FA, "u"},  {0x0FB, "u"},   // U+00D8 ØÙÚÛ
    {0x0FC, "u"}, {0x0FD, "y"}, {0x0FE, ""},   {0x0DF, "ss"},  // U+00DC ÜÝÞß
    {0x0E0, "a"}, {0x0E1, "a"}, {0x0E2, "a"},  {0x0E3, "a"},   // U+00E0 àáâã
    {0x0E4, "a"}, {0x0E5, "a"}, {0x0E6, "ae"}, {0x0E7, "c"},   // U+00E4 äåæç
    {0x0E8, "e"}, {0x0E9, "e"}, {0x0EA, "e"},  {0x0EB, "e"},   // U+00E8 èéêë
    {0x0EC, "i"}, {0x0ED, "i"}, {0x0EE, "i"},  {0x0EF, "i"},   // U+00EC ìíîï
    {0x0F0, "d"}, {0x0F1, "n"}, {0x0F2, "o"},  {0x0F3, "o"},   // U+00F0 ðñòó
    {0x0F4, "o"}, {0x0F5, "o"}, {0x0F6, "o"},  {0x0F7, ""},    // U+00F4 ôõö÷
    {0x0F8, "o"}, {0x0F9, "u"}, {0x0FA, "u"},  {0x0FB, "u"},   // U+00F8 øùúû
    {0x0FC, "u"}, {0x0FD, "y"}, {0x0FE, ""},   {0x0FF, "y"},   // U+00FC üýþÿ
    {0x101, "a"}, {0x101, "a"}, {0x103, "a"},  {0x103, "a"},   // U+0100 ĀāĂă
    {0x105, "a"}, {0x105, "a"}, {0x107, "c"},  {0x107, "c"},   // U+0104 ĄąĆć
    {0x109, "c"}, {0x109, "c"}, {0x10B, "c"},  {0x10B, "c"},   // U+0108 ĈĉĊċ
    {0x10D, "c"}, {0x10D, "c"}, {0x10F, "d"},  {0x10F, "d"},   // U+010C ČčĎď
    {0x111, "d"}, {0x111, "d"}, {0x113, "e"},  {0x113, "e"},   // U+0110 ĐđĒē
    {0x115, "e"}, {0x115, "e"}, {0x117, "e"},  {0x117, "e"},   // U+0114 ĔĕĖė
    {0x119, "e"}, {0x119, "e"}, {0x11B, "e"},  {0x11B, "e"},   // U+0118 ĘęĚě
    {0x11D, "g"}, {0x11D, "g"}, {0x11F, "g"},  {0x11F, "g"},   // U+011C ĜĝĞğ
    {0x121, "g"}, {0x121, "g"}, {0x123, "g"},  {0x123, "g"},   // U+0120 ĠġĢģ
    {0x125, "h"}, {0x125, "h"}, {0x127, "h"},  {0x127, "h"},   // U+0124 ĤĥĦħ
    {0x129, "i"}, {0x129, "i"}, {0x12B, "i"},  {0x12B, "i"},   // U+0128 ĨĩĪī
    {0x12D, "i"}, {0x12D, "i"}, {0x12F, "i"},  {0x12F, "i"},   // U+012C ĬĭĮį
    {0x130, "i"}, {0x131, "i"}, {0x133, "ij"}, {0x133, "ij"},  // U+0130 İıĲĳ
    {0x135, "j"}, {0x135, "j"}, {0x137, "k"},  {0x137, "k"},   // U+0134 ĴĵĶķ
    {0x138, "k"}, {0x13A, "l"}, {0x13A, "l"},  {0x13C, "l"},   // U+0138 ĸĹĺĻ
    {0x13C, "l"}, {0x13E, "l"}, {0x13E, "l"},  {0x140, "l"},   // U+013C ļĽľĿ
    {0x140, "l"}, {0x142, "l"}, {0x142, "l"},  {0x144, "n"},   // U+0140 ŀŁłŃ
    {0x144, "n"}, {0x146, "n"}, {0x146, "n"},  {0x148, "n"},   // U+0144 ńŅņŇ
    {0x148, "n"}, {0x149, "n"}, {0x14B, "n"},  {0x14B, "n"},   // U+0148 ňŉŊŋ
    {0x14D, "o"}, {0x14D, "o"}, {0x14F, "o"},  {0x14F, "o"},   // U+014C ŌōŎŏ
    {0x151, "o"}, {0x151, "o"}, {0x153, "oe"}, {0x153, "oe"},  // U+0150 ŐőŒœ
    {0x155, "r"}, {0x155, "r"}, {0x157, "r"},  {0x157, "r"},   // U+0154 ŔŕŖŗ
    {0x159, "r"}, {0x159, "r"}, {0x15B, "s"},  {0x15B, "s"},   // U+0158 ŘřŚś
    {0x15D, "s"}, {0x15D, "s"}, {0x15F, "s"},  {0x15F, "s"},   // U+015C ŜŝŞş
    {0x161, "s"}, {0x161, "s"}, {0x163, "t"},  {0x163, "t"},   // U+0160 ŠšŢţ
    {0x165, "t"}, {0x165, "t"}, {0x167, "t"},  {0x167, "t"},   // U+0164 ŤťŦŧ
    {0x169, "u"}, {0x169, "u"}, {0x16B, "u"},  {0x16B, "u"},   // U+0168 ŨũŪū
    {0x16D, "u"}, {0x16D, "u"}, {0x16F, "u"},  {0x16F, "u"},   // U+016C ŬŭŮů
    {0x171, "u"}, {0x171, "u"}, {0x173, "u"},  {0x173, "u"},   // U+0170 ŰűŲų
    {0x175, "w"}, {0x175, "w"}, {0x177, "y"},  {0x177, "y"},   // U+0174 ŴŵŶŷ
    {0x0FF, "y"}, {0x17A, "z"}, {0x17A, "z"},  {0x17C, "z"},   // U+0178 ŸŹźŻ
    {0x17C, "z"}, {0x17E, "z"}, {0x17E, "z"},  {0x073, "s"},   // U+017C żŽžſ
};

// Eight ASCII bytes (no high bit set) with 'A'..'Z' made lower case.
std::uint64_t lowerAsciiWord(std::uint64_t word) {
    const std::uint64_t fromA = word + 0x3F3F3F3F3F3F3F3FULL;  // high bit: >= 'A'
    const std::uint64_t pastZ = word + 0x2525252525252525ULL;  // high bit: > 'Z'
    return word | ((fromA & ~pastZ & kEveryByteHigh) >> 2);
}

// Writes the ASCII bytes from `pos` on to out in lower case, eight at a time where it
// can, up to the first byte that is not ASCII or the end; moves `pos` past them and
// returns how many were written.
std::size_t lowerAsciiRun(std::string_view text, std::size_t& pos, char* out) {
    const std::size_t start = pos;
    while (pos < text.size()) {
        if (text.size() - pos >= 8) {
            std::uint64_t word = asciiWordAt(text.data() + pos);
            if (isAsciiWord(word)) {
                word = lowerAsciiWord(word);
                std::memcpy(out + (pos - start), &word, 8);
                pos += 8;
                continue;
            }
        }
        const unsigned char b = static_cast<unsigned char>(text[pos]);
        if (b >= 0x80) break;
        out[pos - start] = static_cast<char>((b >= 'A' && b <= 'Z') ? b + 0x20 : b);
        ++pos;
    }
    return pos - start;
}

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
    if (c < kLatinFirst) return c;
    if (c <= kLatinLast) return kLatinLetters[c - kLatinFirst].lower;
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
    std::size_t pos = 0;
    std::size_t written = 0;
    while (pos < text.size()) {
        written += lowerAsciiRun(text, pos, out + written);
        if (pos == text.size()) break;
        const unsigned char b = static_cast<unsigned char>(text[pos]);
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

std::size_t foldForSort(char32_t c, char32_t* out) {
    if (c >= kLatinFirst && c <= kLatinLast) {
        const char* base = kLatinLetters[c - kLatinFirst].base;
        if (base[0] != '\0') {
            out[0] = static_cast<unsigned char>(base[0]);
            if (base[1] == '\0') return 1;
            out[1] = static_cast<unsigned char>(base[1]);
            return 2;
        }
    }
    out[0] = foldCase(c);
    return 1;
}

std::string sortKeyText(std::string_view text, TextEncoding encoding) {
    // A byte gives at most three: a Windows-1252 byte a character of three UTF-8 bytes
    // (€) or two letters (ß), a character of UTF-8 at most two letters of one byte each
    // or its own length, a byte that is no UTF-8 two.
    std::string key(3 * text.size(), '\0');
    char* out = key.data();
    std::size_t pos = 0;
    std::size_t written = 0;
    while (pos < text.size()) {
        written += lowerAsciiRun(text, pos, out + written);
        if (pos == text.size()) break;
        const unsigned char b = static_cast<unsigned char>(text[pos]);
        char32_t c;
        if (encoding == TextEncoding::Windows1252) {
            c = cp1252ToCodePoint(b);
            ++pos;
        } else {
            const Utf8Char ch = decodeUtf8At(text, pos);
            pos += ch.length;
            if (ch.value >= kInvalidByteBase) {
                // After every character, and in the order of the bytes.
                out[written++] = '\xF8';
                out[written++] = static_cast<char>(b);
                continue;
            }
            c = ch.value;
        }
        char32_t folded[2];
        const std::size_t n = foldForSort(c, folded);
        for (std::size_t k = 0; k < n; ++k) written += encodeUtf8(folded[k], out + written);
    }
    key.resize(written);
    return key;
}

}  // namespace kelvor
