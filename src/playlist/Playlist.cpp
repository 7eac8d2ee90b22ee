/*
 * Turns a record's Artist and Title into the UTF-8 a row holds, and builds the window's captions,
 * each longer one from the shorter.
 */
#include "playlist/Playlist.h"

#include <string_view>

#include "text/Cp1252.h"

namespace kelvor {

void makeRowTexts(TrackInfo& info) {
    if (info.Utf8) return;
    constexpr std::string_view kMark = "\xFF\xFE";
    for (std::string* text : {&info.Artist, &info.Title}) {
        std::string_view bytes = *text;
        // The mark goes before the decoding: afterwards its two bytes would be two characters of
        // two bytes each, and this comparison would miss them.
        if (bytes.starts_with(kMark)) bytes.remove_prefix(kMark.size());
        *text = cp1252ToUtf8(bytes);
    }
}

std::string startCaption() {
    return std::string(kProgramCaption) + kCaptionSeparator + kNoPlayList;
}

std::string libraryCaption(std::int64_t libraryTotal) {
    return std::string(kProgramCaption) + kCaptionSeparator + std::to_string(libraryTotal) +
           kCaptionSongsSuffix;
}

std::string playlistCaption(std::int64_t libraryTotal, const std::string& what) {
    return libraryCaption(libraryTotal) + kCaptionSeparator + what;
}

}  // namespace kelvor
