/*
 * Builds the window captions, the longer ones by extending the library caption, and strips a
 * two-byte mark from tag texts.
 */
#include "playlist/Playlist.h"

#include <string_view>

namespace kelvor {

void dropByteOrderMarks(TrackInfo& info) {
    constexpr std::string_view kMark = "\xFF\xFE";
    // The test runs once per text, so of two marks in a row the second one stays.
    for (std::string* text : {&info.Artist, &info.Title})
        if (text->starts_with(kMark)) text->erase(0, kMark.size());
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
