#include "playlist/RowMoves.h"
#include "playlist/Numbering.h"
#include "playlist/RowHighlight.h"

namespace kelvor {

namespace {

enum MoveButton { kUp = 0, kDown = 1, kCut = 2, kTop = 3 };

// The moved row arrives as a fresh row (normal colours) and then takes the highlight.
void moveAndHighlight(Playlist& playlist, std::int64_t from, std::int64_t to) {
    PlaylistTable& table = playlist.table;
    table.moveRow(from, to);
    for (int c = 0; c < kColumnCount; ++c) table.setColours(to, c, kNormalColours);
    HILITEROW(playlist, to);
}

}  // namespace

void cmdMOVE_Click(Playlist& playlist, const SlotNames& slotNames, int index) {
    if (playlist.SelectedRow == -1 || index < kUp || index > kTop) return;
    PlaylistTable& table = playlist.table;
    // With no row to move, the moves keep SelectedRow for the rows that come next (a
    // load then finds the row whose OrderNumber is SelectedRow + 1).
    if (table.rowCount() == 0 && index != kCut) return;
    const std::int64_t r = table.currentRow();
    const std::int64_t rows = table.rowCount();
    const bool valid = r >= 0 && r < rows;
    switch (index) {
        case kUp:
            if (valid && r > 0) moveAndHighlight(playlist, r, r - 1);
            break;
        case kDown:
            if (valid && r < rows - 1) moveAndHighlight(playlist, r, r + 1);
            break;
        case kTop:
            if (valid && r > 0) moveAndHighlight(playlist, r, 0);
            break;
        case kCut:
            // The last row goes the same way as any other: the table is then empty.
            if (valid) table.removeRow(r);
            playlist.SelectedRow = -1;
            playlist.lblCATText.clear();
            RENUM(playlist, slotNames);
            return;
    }
    playlist.SelectedRow = table.selectedRow();
    RENUM(playlist, slotNames);
}

}  // namespace kelvor
