/*
 * Chooses between two ways of reading a song by a setting, wraps the choice as a callable that
 * captures only its kind, so parallel calls share nothing here, and turns playing times into
 * seconds.
 */
#include "playlist/TrackReader.h"

#include "settings/INIT.h"

namespace kelvor {

ReaderKind readerKindSetting(const std::string& programFolder) {
    return styleSettingIs("kelvor", "reader", "classic", programFolder) ? ReaderKind::Classic
                                                                        : ReaderKind::Full;
}

TrackInfo readTrackFromFile(const std::string& path, OpenedEntry* entry, ReaderKind kind) {
    return entry != nullptr ? readTrackInfo(kind, path, *entry) : readTrackInfo(kind, path);
}

TrackReader trackReaderOf(ReaderKind kind) {
    return [kind](const std::string& path, OpenedEntry* entry) {
        return readTrackFromFile(path, entry, kind);
    };
}

std::optional<std::int64_t> secondsOfDuration(std::string_view duration) {
    std::int64_t seconds = 0;
    int parts = 0;
    std::size_t pos = 0;
    while (true) {
        const std::size_t colon = duration.find(':', pos);
        const std::string_view part = duration.substr(
            pos, colon == std::string_view::npos ? std::string_view::npos : colon - pos);
        // A closing colon leaves pos at the text's end, where substr yields an empty part, so "3:"
        // is refused. Nine digits a part keep the total below 4e12, well inside 64 bits.
        if (part.empty() || part.size() > 9 || ++parts > 3) return std::nullopt;
        std::int64_t value = 0;
        for (const char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        // "1:02:03" runs 1, 62, 3723. Parts may exceed 59: "90:75" gives 5475.
        seconds = seconds * 60 + value;
        if (colon == std::string_view::npos) break;
        pos = colon + 1;
    }
    return seconds;
}

std::int64_t secondsOfTrack(const TrackInfo& info) {
    return info.HasHeader ? info.Seconds : -1;
}

}  // namespace kelvor
