/*
 * Measures how evenly categories stand in a list, and carries out a spread on a playlist.
 * categorySpacing just reads the names it is given. spreadPlaylist takes artists and categories
 * from the table, gets a permutation from spreadOrder, reorders the table once by it, moves the
 * row positions along with their songs and renumbers.
 */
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
        // As last starts at -1, the first gap is i + 1: the rows up to and including the
        // category's first one.
        c.widest = std::max(c.widest, i - c.last);
        c.last = i;
        ++c.count;
    }
    CategorySpacing out;
    std::int64_t counted = 0;
    for (auto& [name, c] : seen) {
        if (c.count < 2) continue;
        // The gap to the end counts too. In A A B B, A has gaps 1, 1 and 3, so its ratio is 3 * 2
        // / 4 = 1.5; in A B A B both categories come to 1.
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

std::string spreadPlaylist(Playlist& playlist, const SlotNames& slotNames, RandomSource& random,
                           std::int64_t gap) {
    PlaylistTable& table = playlist.table;
    // Must come before the table is read: the sort moves rows, and newToOld refers to the order
    // they stand in afterwards.
    if (playlist.PlaylistSorted) cmdPL_Click(playlist, slotNames, kNoOrderButton);
    random.reseed();
    const std::int64_t n = table.rowCount();
    std::vector<std::string_view> artists;
    artists.reserve(at(n));
    const int artistColumn = twinKeyColumn(TwinsBy::Artist);
    for (std::int64_t i = 0; i < n; ++i) artists.push_back(table.cell(i, artistColumn));
    const SpreadOrder order = spreadOrder(artists, table.categoryNumbers(), random, gap);
    const SpreadBound& bound = order.bound;
    const std::vector<std::int64_t>& newToOld = order.newToOld;
    artists.clear();  // the views die with the rows they name once rows move

    if (n > 0) {
        // Where the current, the selected and the entered row go: one look along the
        // new order rather than the whole inverse for three rows.
        const std::int64_t current = table.currentRow();
        const int currentColumn = table.currentColumn();
        const std::int64_t selected = table.selectedRow();
        const std::int64_t entered = playlist.SelectedRow;
        // -1 means no row matched, as when nothing was current; that position is then left as it
        // was.
        std::int64_t newCurrent = -1, newSelected = -1, newEntered = -1;
        for (std::int64_t i = 0; i < n; ++i) {
            const std::int64_t old = newToOld[at(i)];
            if (old == current) newCurrent = i;
            if (old == selected) newSelected = i;
            if (old == entered) newEntered = i;
        }
        table.reorder(newToOld);
        if (newCurrent >= 0) {
            table.setCurrentRow(newCurrent);
            table.setCurrentColumn(currentColumn);
        }
        if (newSelected >= 0) table.setSelectedRow(newSelected);
        if (newEntered >= 0) playlist.SelectedRow = newEntered;
        RENUM(playlist, slotNames);
    }

    const auto apart = [](std::int64_t songs) {
        return "artists at least " + std::to_string(songs) + (songs == 1 ? " song" : " songs") +
               " apart";
    };
    // kept is below the bound only when an order for the gap was laid. If that failed, kept equals
    // the bound and the next return reports the most instead.
    if (bound.largestCount >= 2 && order.kept < bound.distance)
        return apart(order.kept) + " (as asked; this list allows " +
               std::to_string(bound.distance) + ")";
    if (bound.largestCount >= 2) return apart(bound.distance) + " (the most this list allows)";
    if (n == 0) return "no songs to spread";
    return "no artist twice in this list: categories spread";
}

}  // namespace kelvor
