#include "playlist/RowHighlight.h"

#include <string>

namespace kelvor {

void LeaveCell(Playlist& playlist) {
    UNHILITEROW(playlist);
}

void EnterCell(Playlist& playlist, const SlotNames& slotNames) {
    PlaylistTable& table = playlist.table;
    if (table.rowCount() == 0) return;
    HILITEROW(playlist, table.selectedRow());
    const std::int64_t row = table.currentRow();
    playlist.SelectedRow = orderNumberValue(table, row) - 1;
    const std::string& category = table.cell(row, kCategory);
    for (int k = 0; k < kSlotCount; ++k) {
        const std::string& name = slotNames[static_cast<std::size_t>(k)];
        if (name == category) {
            playlist.lblCATText =
                name + kCategoryCountSeparator +
                std::to_string(playlist.CategoryRowCount[static_cast<std::size_t>(k)]) +
                kCategorySongsSuffix;
            return;
        }
    }
}

void userEntersCell(Playlist& playlist, const SlotNames& slotNames, std::int64_t row, int column) {
    PlaylistTable& table = playlist.table;
    if (row < 0 || row >= table.rowCount() || column < 0 || column >= kColumnCount) return;
    if (row == table.currentRow() && column == table.currentColumn()) return;
    LeaveCell(playlist);
    table.setCurrentRow(row);
    table.setCurrentColumn(column);
    EnterCell(playlist, slotNames);
}

}  // namespace kelvor
