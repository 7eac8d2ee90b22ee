/*
 * Moves the highlight through the playlist grid and keeps the selected song and the category label
 * in step with it. A user's move runs LeaveCell on the old row, changes the current cell, then
 * runs EnterCell on the new one. That order matters because the un-highlighting finds its row
 * through the table's current row.
 */
#include "playlist/RowHighlight.h"

#include <string>

#include "playlist/Numbering.h"

namespace kelvor {

namespace {

// Whether the row's visible cells carry the highlight.
bool carriesHighlight(const PlaylistTable& table, std::int64_t row) {
    // The hidden columns are left out because HILITEROW never colours them.
    for (int c = kCategory; c <= kTitle; ++c)
        if (table.colours(row, c) != kHighlightColours) return false;
    return true;
}

}  // namespace

void HILITEROW(Playlist& playlist, std::int64_t row) {
    PlaylistTable& table = playlist.table;
    if (row < 0 || row >= table.rowCount()) return;
    // This also selects the row, which EnterCell relies on when it reads selectedRow after a move.
    table.setCurrentRow(row);
    for (int c = kCategory; c <= kTitle; ++c) {
        table.setCurrentColumn(c);
        table.setColours(row, c, kHighlightColours);
    }
}

void UNHILITEROW(Playlist& playlist) {
    PlaylistTable& table = playlist.table;
    if (table.rowCount() == 0) return;
    const std::int64_t row = table.currentRow();
    for (int c = kCategory; c <= kTitle; ++c) {
        table.setCurrentColumn(c);
        table.setColours(row, c, kNormalColours);
    }
    playlist.lblCATText.clear();
}

void LeaveCell(Playlist& playlist) {
    UNHILITEROW(playlist);
}

void EnterCell(Playlist& playlist, const SlotNames& slotNames) {
    PlaylistTable& table = playlist.table;
    if (table.rowCount() == 0) return;
    HILITEROW(playlist, table.selectedRow());
    const std::int64_t row = table.currentRow();
    // Holds the order number less one, not the row index: in a sorted table, row 0 with
    // OrderNumber 5 gives 4. cmdPL_Click looks for this value to find the song again after
    // sorting.
    playlist.SelectedRow = orderNumberValue(table, row) - 1;
    const std::string_view category = table.cell(row, kCategory);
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
    // Highlighting leaves column 2 current, so entering column 0 of the highlighted row still
    // counts as a move and repaints it.
    if (row == table.currentRow() && column == table.currentColumn()) return;
    LeaveCell(playlist);
    table.setCurrentRow(row);
    table.setCurrentColumn(column);
    EnterCell(playlist, slotNames);
}

void userClicksCell(Playlist& playlist, const SlotNames& slotNames, std::int64_t row, int column) {
    PlaylistTable& table = playlist.table;
    const bool currentCell = row == table.currentRow() && column == table.currentColumn();
    if (!currentCell) {
        userEntersCell(playlist, slotNames, row, column);
        return;
    }
    // The range test must come first, as an empty table's current row is -1 and could match the
    // click.
    if (row < 0 || row >= table.rowCount() || carriesHighlight(table, row)) return;
    LeaveCell(playlist);
    EnterCell(playlist, slotNames);
}

}  // namespace kelvor
