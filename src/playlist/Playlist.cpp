#include "playlist/Playlist.h"

#include <string_view>

namespace kelvor {

void dropByteOrderMarks(TrackInfo& info) {
    constexpr std::string_view kMark = "\xFF\xFE";
    for (std::string* text : {&info.Artist, &info.Title})
        if (text->starts_with(kMark)) text->erase(0, kMark.size());
}

std::string playlistCaption(std::int64_t libraryTotal, const std::string& what) {
    return "Kelvor PLAY LIST MAKER - " + std::to_string(libraryTotal) + " song(s) - " + what;
}

}  // namespace kelvor
