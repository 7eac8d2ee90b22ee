/*
 * Writes the row numbers into the table and copies its category counts to the slots, and reads a
 * number cell back as a value.
 */
#include "playlist/Numbering.h"

#include <charconv>
#include <string>
#include <string_view>
#include <unordered_map>

#include "text/NumberText.h"

namespace kelvor {

void RENUM(Playlist& playlist, const SlotNames& slotNames) {
    PlaylistTable& table = playlist.table;
    const std::int64_t rows = table.rowCount();
    // An int64 takes at most 20 characters, so to_chars cannot run out of room and its error needs
    // no check.
    char number[24];
    for (std::int64_t i = 0; i < rows; ++i) {
        const auto written = std::to_chars(number, number + sizeof number, i + 1);
        table.setCell(i, kOrderNumber, std::string_view(number, written.ptr));
    }

    // The table counts its rows per category name; slots that show the same name count
    // the same rows.
    std::unordered_map<std::string_view, std::int64_t> perName;
    // The keys are views into slotNames. Two slots named "Rock" share one entry, so with 7 such
    // rows both get 7.
    for (const std::string& name : slotNames) perName.emplace(name, 0);
    for (const auto& [name, count] : table.categoryCounts()) {
        const auto found = perName.find(name);
        // Rows whose category is no slot's present name are counted nowhere.
        if (found != perName.end()) found->second = count;
    }
    for (int k = 0; k < kSlotCount; ++k)
        playlist.CategoryRowCount[static_cast<std::size_t>(k)] =
            perName[slotNames[static_cast<std::size_t>(k)]];

    playlist.lblGRIDText = "Song(s) in this PLAYLIST : " + std::to_string(rows);
}

std::int64_t orderNumberValue(const PlaylistTable& table, std::int64_t row) {
    return decimalCount(table.cell(row, kOrderNumber));
}

}  // namespace kelvor
