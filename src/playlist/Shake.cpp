#include "playlist/Shake.h"

#include <numeric>
#include <vector>

#include "playlist/Numbering.h"
#include "playlist/Sorting.h"

namespace kelvor {

void cmdSHAKE_Click(Playlist& playlist, const SlotNames& slotNames, Prompts& prompts,
                    RandomSource& random, BusyPointer& busy) {
    PlaylistTable& table = playlist.table;
    if (table.rowCount() < 2) return;
    BusyScope busyScope(busy);
    if (!prompts.askYesNo(kAreYouSure, kShakeQuestionTitle)) return;
    if (playlist.PlaylistSorted) cmdPL_Click(playlist, slotNames, kNoOrderButton);
    playlist.SelectedRow = -1;
    random.reseed();

    // Pass i swaps row i with row floor(n * u) of the whole table; one swap per pass
    // gives the same order as taking both rows out and putting each in the other's place.
    const std::int64_t n = table.rowCount();
    std::vector<std::int64_t> newToOld(static_cast<std::size_t>(n));
    std::iota(newToOld.begin(), newToOld.end(), std::int64_t{0});
    std::int64_t lastPartner = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t j = drawIndex(n, random.next());
        std::swap(newToOld[static_cast<std::size_t>(i)], newToOld[static_cast<std::size_t>(j)]);
        lastPartner = j;
    }
    table.reorder(newToOld);
    // Every row has been put back as a fresh row.
    table.setAllColoursNormal();
    table.setCurrentRow(lastPartner);
    RENUM(playlist, slotNames);
}

}  // namespace kelvor
