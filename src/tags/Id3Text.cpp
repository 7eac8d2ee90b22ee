/*
 * Turns the raw bytes of ID3v2 text frames into UTF-8. Data with several values is cut at its
 * NULs, and each piece is decoded by its encoding, trimmed and joined. Broken input never fails:
 * it gives replacement characters or is read as Windows-1252. Unsynchronisation has to be undone
 * before any of this, since a 00 it inserted would pass for a terminator.
 */
#include "tags/Id3Text.h"

#include <algorithm>

#include "text/Blanks.h"
#include "text/Cp1252.h"
#include "text/Utf8.h"

namespace kelvor {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void put(std::string& out, char32_t c) {
    char buffer[4];
    out.append(buffer, encodeUtf8(c, buffer));
}

// `bigEndian` is the order without a mark; a mark sets it, for the strings that follow.
std::string decodeUtf16(std::string_view bytes, bool& bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        if (b0 == 0xFF && b1 == 0xFE) {
            bigEndian = false;
            i = 2;
        } else if (b0 == 0xFE && b1 == 0xFF) {
            bigEndian = true;
            i = 2;
        }
    }
    // Reads two bytes, so callers check that k + 1 is inside first.
    auto unitAt = [&](std::size_t k) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[k]);
        const auto b = static_cast<unsigned char>(bytes[k + 1]);
        return bigEndian ? (char32_t{a} << 8 | b) : (char32_t{b} << 8 | a);
    };
    while (i + 1 < bytes.size()) {
        const char32_t unit = unitAt(i);
        i += 2;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 < bytes.size()) {
                const char32_t low = unitAt(i);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    i += 2;
                    // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                    put(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                    continue;
                }
            }
            // The unit after a lone high surrogate is not consumed: the next round decodes it by
            // itself.
            put(out, kReplacement);
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            put(out, kReplacement);
        } else if (unit == 0xFEFF && out.empty()) {
            // A second mark, as some taggers write: not a character of the text.
        } else {
            put(out, unit);
        }
    }
    // One byte is left over when the length is odd.
    if (i < bytes.size()) put(out, kReplacement);
    return out;
}

std::string decodeUtf8(std::string_view bytes) {
    if (isValidUtf8(bytes)) {
        // A byte-order mark some taggers put before UTF-8 text.
        if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
        return std::string(bytes);
    }
    // Mostly well-formed: only the broken bytes are replaced. None of it: another
    // encoding under the wrong label.
    std::size_t good = 0;
    // Only multi-byte characters count as good, since ASCII reads the same in both encodings and
    // proves nothing. "caf" and a lone E9 has none, so it is read as Windows-1252 and gives
    // "café"; with a well-formed C3 A9 elsewhere in the text, the E9 becomes U+FFFD instead.
    std::size_t bad = 0;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const Utf8Char ch = decodeUtf8At(bytes, pos);
        if (ch.value >= kInvalidByteBase) {
            ++bad;
        } else if (ch.length > 1) {
            ++good;
        }
        pos += ch.length;
    }
    if (good == 0) return cp1252ToUtf8(bytes);
    std::string out;
    // U+FFFD takes three bytes in UTF-8, two more than the broken byte it replaces.
    out.reserve(bytes.size() + 2 * bad);
    for (std::size_t pos = 0; pos < bytes.size();) {
        const Utf8Char ch = decodeUtf8At(bytes, pos);
        if (ch.value >= kInvalidByteBase) {
            put(out, kReplacement);
        } else {
            out.append(bytes.substr(pos, ch.length));
        }
        pos += ch.length;
    }
    return out;
}

}  // namespace

Id3Encoding id3EncodingOf(std::uint8_t byte) {
    return byte <= 3 ? static_cast<Id3Encoding>(byte) : Id3Encoding::Latin;
}

std::size_t terminatorWidth(Id3Encoding encoding) {
    return encoding == Id3Encoding::Utf16 || encoding == Id3Encoding::Utf16Be ? 2 : 1;
}

std::size_t stringEnd(std::string_view bytes, Id3Encoding encoding) {
    if (terminatorWidth(encoding) == 1) {
        const std::size_t nul = bytes.find('\0');
        return nul == std::string_view::npos ? bytes.size() : nul;
    }
    // Steps by whole units: in the little-endian bytes 41 00 00 01 the two zeros in the middle
    // belong to different characters and end nothing.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        if (bytes[i] == '\0' && bytes[i + 1] == '\0') return i;
    return bytes.size();
}

std::string decodeId3String(std::string_view bytes, Id3Encoding encoding) {
    switch (encoding) {
        case Id3Encoding::Utf16:
        case Id3Encoding::Utf16Be: {
            // Only the starting order: a mark in the bytes overrides it, even for Utf16Be.
            bool bigEndian = encoding == Id3Encoding::Utf16Be;
            return decodeUtf16(bytes, bigEndian);
        }
        case Id3Encoding::Utf8:
            return decodeUtf8(bytes);
        case Id3Encoding::Latin:
            break;
    }
    return cp1252ToUtf8(bytes);
}

std::string decodeId3Values(std::string_view bytes, Id3Encoding encoding) {
    if (encoding == Id3Encoding::Latin || encoding == Id3Encoding::Utf8) {
        // Most frames: one value of ASCII (every byte 1 to 127), perhaps with its NUL: the
        // bytes are the text.
        std::string_view one = bytes;
        while (!one.empty() && one.back() == '\0') one.remove_suffix(1);
        // A NUL between values fails this test, so several values go on to the loop below. Empty
        // or all-NUL data passes and gives an empty text.
        if (std::all_of(one.begin(), one.end(), [](char c) { return c > 0; }))
            return std::string(trimSpaces(one));
    }
    std::string joined;
    const std::size_t width = terminatorWidth(encoding);
    // A later UTF-16 string without a mark of its own keeps the order of the one before.
    bool bigEndian = encoding == Id3Encoding::Utf16Be;
    while (!bytes.empty()) {
        const std::size_t end = stringEnd(bytes, encoding);
        // UTF-16 bypasses decodeId3String, which would start every string in the default order and
        // lose the one carried in bigEndian.
        const std::string value = width == 2 ? decodeUtf16(bytes.substr(0, end), bigEndian)
                                             : decodeId3String(bytes.substr(0, end), encoding);
        const std::string_view trimmed = trimSpaces(value);
        if (!trimmed.empty()) {
            // The separator goes in only before a further non-empty value: the Latin bytes 41 00
            // 00 42 split into "A", "" and "B" and give "A / B".
            if (!joined.empty()) joined += " / ";
            joined += trimmed;
        }
        if (end >= bytes.size()) break;
        // Cannot run past the end: a stringEnd below the size means that the whole terminator lies
        // inside.
        bytes.remove_prefix(end + width);
    }
    return joined;
}

std::string undoUnsynchronisation(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out.push_back(bytes[i]);
        // Skips a single 00 for each FF, so FF 00 00 becomes FF 00. An FF at the very end is kept
        // as it is.
        if (bytes[i] == '\xFF' && i + 1 < bytes.size() && bytes[i + 1] == '\0') ++i;
    }
    return out;
}

}  // namespace kelvor
