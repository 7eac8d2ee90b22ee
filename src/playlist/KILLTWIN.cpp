/*
 * Drops the rows whose key text repeats an earlier row's, then numbers the rows that are left, so
 * the OrderNumber cells have no gaps after a removal.
 */
#include "playlist/KILLTWIN.h"

#include <string_view>
#include <vector>

#include "playlist/Numbering.h"
#include "playlist/TwinFinder.h"

namespace kelvor {

void KILLTWIN(Playlist& playlist, const SlotNames& slotNames, TwinsBy twins) {
    PlaylistTable& table = playlist.table;
    const std::int64_t rows = table.rowCount();
    if (rows == 0) return;

    const int column = twinKeyColumn(twins);
    if (column >= 0) {
        std::vector<std::string_view> keys;
        keys.reserve(static_cast<std::size_t>(rows));
        for (std::int64_t i = 0; i < rows; ++i) keys.emplace_back(table.cell(i, column));
        const std::vector<std::int64_t> twins = findTwins(keys);
        keys.clear();  // the views die with the rows they name
        if (!twins.empty()) {
            // The twins must come in strictly ascending order: removeRows ignores the whole list
            // otherwise, while the label would still turn red.
            table.removeRows(twins);
            playlist.lblGRIDRed = true;
        }
    }

    RENUM(playlist, slotNames);
    playlist.lblGRIDText = kSongsInPlaylist + std::to_string(table.rowCount());
}

}  // namespace kelvor
