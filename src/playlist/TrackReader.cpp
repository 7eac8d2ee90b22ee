#include "playlist/TrackReader.h"

#include <algorithm>

#include "settings/INIT.h"
#include "text/Blanks.h"

namespace kelvor {

ReaderKind readerKindSetting(const std::string& programFolder) {
    constexpr std::string_view kClassic = "classic";
    const std::string value = ReadStyleSetting("kelvor", "reader", programFolder);
    const std::string_view word = trimBlanks(value);
    const auto sameLetter = [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    };
    return std::ranges::equal(word, kClassic, sameLetter) ? ReaderKind::Classic : ReaderKind::Full;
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
        if (part.empty() || part.size() > 9 || ++parts > 3) return std::nullopt;
        std::int64_t value = 0;
        for (const char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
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
