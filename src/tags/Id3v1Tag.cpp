/*
 * Fills the ID3v1 fields from the file's trailer, setting HasV1 only once its bytes are read and
 * the marker matches.
 */
#include "tags/Id3v1Tag.h"

#include <string>

#include "tags/FormatHelpers.h"

namespace kelvor {

void readId3v1(ByteWindow& window, TrackInfo& info) {
    // Set ahead of the early returns: without a tag the genre is -1, since the record's default 0
    // is a valid genre.
    info.V1Genre = -1;
    const std::int64_t L = window.length();
    if (L < 128) return;  // the read would start before the first byte
    std::string text;
    if (!window.appendHeld(L - 128, 127, text)) return;
    // Trailer offsets 126 and 127; the marker and texts end before 125 (3 + 30 + 30 + 30 + 4 +
    // 28).
    const std::uint8_t* last = window.peek(L - 2, 2);
    if (last == nullptr) return;
    const std::uint8_t trackByte = last[0];
    const std::uint8_t genreByte = last[1];

    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (upper(text[0]) != 'T' || upper(text[1]) != 'A' || upper(text[2]) != 'G') return;
    text = CutField(text, 3);
    text = CutField(text, 30, &info.V1Title);
    text = CutField(text, 30, &info.V1Artist);
    text = CutField(text, 30, &info.V1Album);
    text = CutField(text, 4, &info.V1Year);
    text = CutField(text, 28, &info.V1Comment);
    info.V1Track = trackByte;
    // 147 is kept; 148 to 255 leave -1.
    if (genreByte < 148) info.V1Genre = genreByte;
    info.HasV1 = true;
}

}  // namespace kelvor
