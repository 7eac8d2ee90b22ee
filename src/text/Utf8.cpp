/*
 * Decodes, checks, counts, cuts and encodes UTF-8. The functions that walk a text step by the
 * length decodeUtf8At returns, which is at least 1 even for a malformed byte, so the loops end and
 * agree on where characters start. encodeUtf8 is the reverse step and does not check its input.
 */
#include "text/Utf8.h"

namespace kelvor {

namespace {

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

Utf8Char decodeUtf8At(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) return {b0, 1};
    // Length 1 makes the walk resume at the very next byte: a cut-off E2 82 counts as two invalid
    // characters.
    const Utf8Char invalid{kInvalidByteBase + b0, 1};
    const std::size_t left = text.size() - pos;
    // C0 and C1 could only start overlong forms of values below 0x80, so they fall through to
    // invalid. C3 A9 gives (3 << 6) | 0x29 = 0xE9.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (left < 2 || !isContinuation(byte(1))) return invalid;
        return {static_cast<char32_t>(((b0 & 0x1F) << 6) | (byte(1) & 0x3F)), 2};
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        // The length test comes first so that no byte past the end is read.
        if (left < 3 || !isContinuation(byte(1)) || !isContinuation(byte(2))) return invalid;
        const unsigned char b1 = byte(1);
        if (b0 == 0xE0 && b1 < 0xA0) return invalid;  // overlong
        if (b0 == 0xED && b1 > 0x9F) return invalid;  // surrogate
        return {static_cast<char32_t>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (byte(2) & 0x3F)),
                3};
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (left < 4 || !isContinuation(byte(1)) || !isContinuation(byte(2)) ||
            !isContinuation(byte(3)))
            return invalid;
        const unsigned char b1 = byte(1);
        if (b0 == 0xF0 && b1 < 0x90) return invalid;  // overlong
        // F4 90 80 80 would decode to 0x110000, which is kInvalidByteBase itself; callers tell bad
        // bytes from characters by that bound.
        if (b0 == 0xF4 && b1 > 0x8F) return invalid;  // above U+10FFFF
        return {static_cast<char32_t>(((b0 & 0x07) << 18) | ((b1 & 0x3F) << 12) |
                                      ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F)),
                4};
    }
    return invalid;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Char c = decodeUtf8At(text, pos);
        if (c.value >= kInvalidByteBase) return false;
        pos += c.length;
    }
    return true;
}

std::size_t utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += decodeUtf8At(text, pos).length) ++count;
    return count;
}

std::size_t encodeUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    // U+1F600 becomes F0 9F 98 80.
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

// The result is a view into the caller's text, valid only as long as that storage, and its end
// never splits a well-formed sequence.
std::string_view utf8Prefix(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (; count > 0 && pos < text.size(); --count) pos += decodeUtf8At(text, pos).length;
    return text.substr(0, pos);
}

}  // namespace kelvor
