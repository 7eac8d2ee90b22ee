#include "playlist/Spread.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "playlist/KILLTWIN.h"
#include "playlist/Numbering.h"
#include "playlist/Sorting.h"
#include "playlist/TwinFinder.h"

namespace kelvor {

namespace {

std::size_t at(std::int64_t i) {
    return static_cast<std::size_t>(i);
}

}  // namespace

CategorySpacing categorySpacing(const std::vector<std::string_view>& categories) {
    const auto n = static_cast<std::int64_t>(categories.size());
    struct Seen {
        std::int64_t count = 0;
        std::int64_t last = -1;
        std::int64_t widest = 0;
    };
    std::unordered_map<std::string_view, Seen> seen;
    for (std::int64_t i = 0; i < n; ++i) {
        Seen& c = seen[categories[at(i)]];
        c.widest = std::max(c.widest, i - c.last);
        c.last = i;
        ++c.count;
    }
    CategorySpacing out;
    std::int64_t counted = 0;
    for (auto& [name, c] : seen) {
        if (c.count < 2) continue;
        c.widest = std::max(c.widest, n - c.last);
        const double ratio =
            static_cast<double>(c.widest) * static_cast<double>(c.count) / static_cast<double>(n);
        out.worst = std::max(out.worst, ratio);
        out.mean += ratio;
        ++counted;
    }
    if (counted > 0) out.mean /= static_cast<double>(counted);
    return out;
}

std::string spreadPlaylist(Playlist& playlist, const SlotNames& slotNames, RandomSource& random) {
    PlaylistTable& table = playlist.table;
    if (playlist.PlaylistSorted) cmdPL_Click(playlist, slotNames, kNoOrderButton);
    random.reseed();
    const std::int64_t n = table.rowCount();
    std::vector<std::string_view> artists, categories;
    artists.reserve(at(n));
    categories.reserve(at(n));
    const int artistColumn = twinKeyColumn(kTwinsByArtist);
    for (std::int64_t i = 0; i < n; ++i) {
        artists.push_back(table.cell(i, artistColumn));
        categories.push_back(table.cell(i, kCategory));
    }
    const SpreadOrder order = spreadOrder(artists, categories, random);
    const SpreadBound& bound = order.bound;
    const std::vector<std::int64_t>& newToOld = order.newToOld;
    artists.clear();  // the views die with the rows they name once rows move
    categories.clear();

    if (n > 0) {
        std::vector<std::int64_t> oldToNew(at(n));
        for (std::int64_t i = 0; i < n; ++i) oldToNew[at(newToOld[at(i)])] = i;
        const std::int64_t current = table.currentRow();
        const int currentColumn = table.currentColumn();
        const std::int64_t selected = table.selectedRow();
        const std::int64_t entered = playlist.SelectedRow;
        table.reorder(newToOld);
        if (current >= 0 && current < n) {
            table.setCurrentRow(oldToNew[at(current)]);
            table.setCurrentColumn(currentColumn);
        }
        if (selected >= 0 && selected < n) table.setSelectedRow(oldToNew[at(selected)]);
        if (entered >= 0 && entered < n) playlist.SelectedRow = oldToNew[at(entered)];
        RENUM(playlist, slotNames);
    }

    if (bound.largestCount >= 2)
        return "artists at least " + std::to_string(bound.distance) +
               " songs apart (the most this list allows)";
    if (n == 0) return "no songs to spread";
    return "no artist twice in this list: categories spread";
}

}  // namespace kelvor
