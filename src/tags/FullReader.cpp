#include "tags/FullReader.h"

#include <cstring>
#include <string>
#include <string_view>

#include "tags/ByteOrder.h"
#include "tags/ByteWindow.h"
#include "tags/Id3v2FullTag.h"
#include "tags/MpegStream.h"
#include "text/Blanks.h"
#include "text/Cp1252.h"

namespace kelvor {

namespace {

constexpr std::int64_t kId3v1Size = 128;
constexpr std::int64_t kApeFooterSize = 32;
// The end of a file read at once: an ID3v1 tag with an APEv2 footer before it.
constexpr std::int64_t kTailRead = kId3v1Size + kApeFooterSize;

// An ID3v1 field: up to its first NUL, blanks around it trimmed, as UTF-8.
std::string v1Text(std::string_view field) {
    field = field.substr(0, field.find('\0'));
    return cp1252ToUtf8(trimSpaces(field));
}

bool isTagMarker(std::string_view bytes) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return upper(bytes[0]) == 'T' && upper(bytes[1]) == 'A' && upper(bytes[2]) == 'G';
}

// The ID3v1 tag (as ID3v1.1 where byte 125 is 0 and 126 is not: 126 is the track) and
// an APEv2 tag before it; returns where the audio ends, before them.
std::int64_t readTrailingTags(ByteWindow& window, TrackInfo& info) {
    info.V1Genre = -1;
    const std::int64_t L = window.length();
    if (L < 0) return 0;
    const std::int64_t tailStart = std::max<std::int64_t>(L - kTailRead, 0);
    std::string tail;
    if (!window.appendHeld(tailStart, L - tailStart, tail)) return L;
    std::int64_t end = L;
    if (L >= kId3v1Size) {
        const std::string_view tag = std::string_view(tail).substr(tail.size() - kId3v1Size);
        if (isTagMarker(tag)) {
            info.HasV1 = true;
            info.V1Title = v1Text(tag.substr(3, 30));
            info.V1Artist = v1Text(tag.substr(33, 30));
            info.V1Album = v1Text(tag.substr(63, 30));
            info.V1Year = v1Text(tag.substr(93, 4));
            const bool v11 = tag[125] == '\0' && tag[126] != '\0';
            info.V1Comment = v1Text(tag.substr(97, v11 ? 28 : 30));
            info.V1Track = v11 ? static_cast<unsigned char>(tag[126]) : 0;
            const auto genre = static_cast<unsigned char>(tag[127]);
            if (genre < 148) info.V1Genre = genre;
            end -= kId3v1Size;
        }
    }
    if (end - kApeFooterSize >= tailStart) {
        const auto* footer =
            reinterpret_cast<const std::uint8_t*>(tail.data()) + (end - kApeFooterSize - tailStart);
        if (std::memcmp(footer, "APETAGEX", 8) == 0) {
            // The size counts the items and the footer; a header, when flagged, comes
            // before them.
            std::int64_t size = littleEndian32(footer + 12);
            if ((littleEndian32(footer + 20) & 0x80000000u) != 0) size += kApeFooterSize;
            if (size <= end) end -= size;
        }
    }
    return end;
}

}  // namespace

TrackInfo readFullTrackInfo(ByteSource& source, std::string_view decimalSeparator) {
    TrackInfo info;
    info.Utf8 = true;
    ByteWindow window(source);
    const std::int64_t audioStart = readId3v2Full(window, info);
    const MpegStreamStart stream = findMpegStream(window, audioStart, decimalSeparator, info);
    const std::int64_t audioEnd = readTrailingTags(window, info);
    finishMpegStream(window, stream, audioEnd, info);
    if (info.Artist.empty()) info.Artist = info.V1Artist;
    if (info.Title.empty()) info.Title = info.V1Title;
    return info;
}

}  // namespace kelvor
