#include "finder/Wildcard.h"

namespace kelvor {

namespace {

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

Utf8Char decodeUtf8At(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80)
        return {b0, 1};
    const Utf8Char invalid{kInvalidByteBase + b0, 1};
    const std::size_t left = text.size() - pos;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (left < 2 || !isContinuation(byte(1)))
            return invalid;
        return {static_cast<char32_t>(((b0 & 0x1F) << 6) | (byte(1) & 0x3F)), 2};
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (left < 3 || !isContinuation(byte(1)) || !isContinuation(byte(2)))
            return invalid;
        const unsigned char b1 = byte(1);
        if (b0 == 0xE0 && b1 < 0xA0)
            return invalid;  // overlong
        if (b0 == 0xED && b1 > 0x9F)
            return invalid;  // surrogate
        return {static_cast<char32_t>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (byte(2) & 0x3F)),
                3};
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (left < 4 || !isContinuation(byte(1)) || !isContinuation(byte(2)) ||
            !isContinuation(byte(3)))
            return invalid;
        const unsigned char b1 = byte(1);
        if (b0 == 0xF0 && b1 < 0x90)
            return invalid;  // overlong
        if (b0 == 0xF4 && b1 > 0x8F)
            return invalid;  // above U+10FFFF
        return {static_cast<char32_t>(((b0 & 0x07) << 18) | ((b1 & 0x3F) << 12) |
                                      ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F)),
                4};
    }
    return invalid;
}

std::size_t utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += decodeUtf8At(text, pos).length) ++count;
    return count;
}

char32_t foldCase(char32_t c) {
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    if (c < 0xC0)
        return c;
    if (c <= 0xDE)
        return c == 0xD7 ? c : c + 0x20;  // À..Þ except ×
    if (c < 0x100)
        return c;
    if (c <= 0x137)
        return (c == 0x130) ? c : (c | 1);  // pairs Āā .. Ķķ (İ has no pair here)
    if (c >= 0x139 && c <= 0x148)
        return (c & 1) ? c + 1 : c;  // Ĺĺ .. Ňň
    if (c >= 0x14A && c <= 0x177)
        return c | 1;  // Ŋŋ .. Ŷŷ
    if (c == 0x178)
        return 0xFF;  // Ÿ → ÿ
    if (c >= 0x179 && c <= 0x17E)
        return (c & 1) ? c + 1 : c;  // Źź .. Žž
    if (c == 0x17F)
        return 's';  // long s
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 0x20;  // Greek capitals
    if (c == 0x3C2)
        return 0x3C3;  // final sigma
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;  // Ѐ..Џ
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;  // А..Я
    return c;
}

WildcardPattern::WildcardPattern(std::string_view pattern) : matchesAll_(pattern == "*.*") {
    chars_.reserve(pattern.size());
    for (std::size_t pos = 0; pos < pattern.size();) {
        const Utf8Char ch = decodeUtf8At(pattern, pos);
        pos += ch.length;
        if (ch.value == '*') {
            if (chars_.empty() || chars_.back() != kStar)
                chars_.push_back(kStar);
        } else if (ch.value == '?') {
            chars_.push_back(kAny);
        } else {
            chars_.push_back(foldCase(ch.value));
        }
    }
}

bool WildcardPattern::matches(std::string_view name) const {
    if (matchesAll_)
        return true;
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
        if (starP == kNoStar)
            return false;
        // Let the last star take one more character and try again from there.
        starN += decodeUtf8At(name, starN).length;
        n = starN;
        p = starP;
    }
    while (p < m && chars_[p] == kStar) ++p;
    return p == m;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    return WildcardPattern(pattern).matches(name);
}

}  // namespace kelvor
