#pragma once

#include <string>
#include <vector>

#include "playlist/Playlist.h"

namespace kelvor::test {

// A row whose path is "/music/<title>.mp3", so the path names the song.
inline RowCells song(const std::string& category, const std::string& artist,
                     const std::string& title, const std::string& order = "") {
    return {category, artist, title, "/music/" + title + ".mp3", order};
}

// Slots named from the list; the others get distinct names that no test row uses.
inline SlotNames slotNames(const std::vector<std::string>& names) {
    SlotNames slots;
    for (std::size_t k = 0; k < slots.size(); ++k)
        slots[k] = k < names.size() ? names[k] : "unused slot " + std::to_string(k);
    return slots;
}

inline void fill(Playlist& playlist, const std::vector<RowCells>& rows) {
    for (const RowCells& r : rows) playlist.table.appendRow(r);
}

inline std::vector<std::string> column(const PlaylistTable& table, int c) {
    std::vector<std::string> out;
    for (std::int64_t r = 0; r < table.rowCount(); ++r) out.emplace_back(table.cell(r, c));
    return out;
}

// The rows whose visible cells carry the highlight.
inline std::vector<std::int64_t> highlightedRows(const PlaylistTable& table) {
    std::vector<std::int64_t> out;
    for (std::int64_t r = 0; r < table.rowCount(); ++r) {
        bool any = false;
        for (int c = 0; c < kColumnCount; ++c) any = any || table.colours(r, c) != kNormalColours;
        if (any) out.push_back(r);
    }
    return out;
}

inline bool rowHighlighted(const PlaylistTable& table, std::int64_t r) {
    return table.colours(r, 0) == kHighlightColours && table.colours(r, 1) == kHighlightColours &&
           table.colours(r, 2) == kHighlightColours && table.colours(r, 3) == kNormalColours &&
           table.colours(r, 4) == kNormalColours;
}

}  // namespace kelvor::test
