#include "playlist/Sorting.h"
#include "playlist/Numbering.h"
#include "playlist/RowHighlight.h"

namespace kelvor {

namespace {

struct SortButton {
    int column;
    SortOrder order;
};
constexpr SortButton kSortButtons[kSortButtonCount] = {
    {kCategory, SortOrder::Ascending},    {kCategory, SortOrder::Descending},
    {kArtist, SortOrder::Ascending},      {kArtist, SortOrder::Descending},
    {kOrderNumber, SortOrder::Ascending},
};

// No sort button red, UP and DOWN enabled.
void showUnsorted(Playlist& playlist) {
    playlist.PlaylistSorted = false;
    playlist.redSortButton = -1;
    playlist.upDownEnabled = true;
}

}  // namespace

void cmdPL_Click(Playlist& playlist, const SlotNames& slotNames, int index) {
    PlaylistTable& table = playlist.table;
    if (index < 0 || index >= kSortButtonCount) return;
    if (table.rowCount() == 0) {
        // Nothing to sort; NO ORDER still leaves the sorted state, so a table that was
        // emptied while sorted does not stay marked sorted for the rows that come next.
        if (index == kNoOrderButton) showUnsorted(playlist);
        return;
    }
    // A or Z shows the table out of its own order, with the pressed button red and UP
    // and DOWN disabled; NO ORDER sorts by the order numbers back into it.
    const bool sorted = index != kNoOrderButton;
    const SortButton button = kSortButtons[index];
    playlist.redSortButton = sorted ? index : -1;
    table.setCurrentColumn(button.column);
    table.sort(button.column, button.order);
    playlist.PlaylistSorted = sorted;
    playlist.upDownEnabled = !sorted;
    if (!sorted) RENUM(playlist, slotNames);

    // Find the selected song again; without it the search ends on the last row.
    const std::int64_t rows = table.rowCount();
    for (std::int64_t i = 0; i < rows; ++i) {
        if (orderNumberValue(table, i) - 1 == playlist.SelectedRow) {
            HILITEROW(playlist, i);
            return;
        }
    }
    table.setCurrentRow(rows - 1);
}

}  // namespace kelvor
