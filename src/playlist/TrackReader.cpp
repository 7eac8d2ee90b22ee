/*
 * Passes a path, and its checked entry if given, to ReadTrackInfo, and turns the record's duration
 * text into seconds.
 */
#include "playlist/TrackReader.h"

#include "tags/IDTAG.h"

namespace kelvor {

TrackInfo readTrackFromFile(const std::string& path, OpenedEntry* entry) {
    return entry != nullptr ? ReadTrackInfo(path, *entry) : ReadTrackInfo(path);
}

std::optional<std::int64_t> secondsOfDuration(std::string_view duration) {
    std::int64_t seconds = 0;
    int parts = 0;
    std::size_t pos = 0;
    while (true) {
        const std::size_t colon = duration.find(':', pos);
        const std::string_view part = duration.substr(
            pos, colon == std::string_view::npos ? std::string_view::npos : colon - pos);
        // An empty part rejects "", ":30" and "3:" alike; nine digits at most keep the sums far
        // inside 64 bits.
        if (part.empty() || part.size() > 9 || ++parts > 3) return std::nullopt;
        std::int64_t value = 0;
        for (const char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        // Each further part shifts the earlier ones up by 60: "1:02:03" gives 1, 62, 3723. Parts
        // may exceed 59, so "1:75" is 135.
        seconds = seconds * 60 + value;
        if (colon == std::string_view::npos) break;
        pos = colon + 1;
    }
    return seconds;
}

std::int64_t secondsOfTrack(const TrackInfo& info) {
    if (!info.HasHeader) return -1;
    return secondsOfDuration(info.Duration).value_or(-1);
}

}  // namespace kelvor
