#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvor {

// The text encodings an ID3v2 frame names in its first data byte.
enum class Id3Encoding : std::uint8_t {
    Latin = 0,    // read as Windows-1252, which most taggers mean by it
    Utf16 = 1,    // with a byte-order mark (little-endian without one)
    Utf16Be = 2,  // big-endian, no mark
    Utf8 = 3,
};

// The encoding of an encoding byte: anything above 3 is read as Latin.
Id3Encoding id3EncodingOf(std::uint8_t byte);

// The width of the NUL that ends a string in the encoding: 2 for UTF-16, else 1.
std::size_t terminatorWidth(Id3Encoding encoding);

// Where the first string of `bytes` ends: the offset of its terminating NUL (aligned to
// two bytes for UTF-16), bytes.size() when it has none.
std::size_t stringEnd(std::string_view bytes, Id3Encoding encoding);

// Bytes of one string in the encoding, as UTF-8. UTF-16 takes its own byte-order mark
// (every string may carry one); a surrogate without its partner, an odd last byte and a
// UTF-8 text that is not well-formed become U+FFFD, except that a "UTF-8" text that is
// not UTF-8 at all is read as Windows-1252 (a tagger that mislabelled it).
std::string decodeId3String(std::string_view bytes, Id3Encoding encoding);

// The values of a text frame's data after its encoding byte: the strings between the
// NULs, each decoded, blanks around it trimmed, empty ones dropped, joined by " / ".
std::string decodeId3Values(std::string_view bytes, Id3Encoding encoding);

// Undoes unsynchronisation: every 00 that follows an FF goes.
std::string undoUnsynchronisation(std::string_view bytes);

}  // namespace kelvor
