#include "playlist/Spread.h"

#include <algorithm>
#include <queue>
#include <unordered_map>
#include <utility>

#include "playlist/KILLTWIN.h"
#include "playlist/Numbering.h"
#include "playlist/Sorting.h"
#include "playlist/TwinFinder.h"

// Why the order below always reaches d = floor((n - t) / (m - 1)), and why no order
// does better.
//
// No better order: the t artists of m rows have their first rows at t different
// places, so the one that starts last starts at row t - 1 or later. Its m rows stand
// at least (m - 1) times its distance apart, and its last row is at most n - 1, so its
// distance is at most (n - t) / (m - 1).
//
// The order: write n = q * d + s (0 <= s < d) and fill a grid of d columns column by
// column (columns 0 .. s - 1 "tall", q + 1 rows; the others "short", q rows), one
// artist's rows one after another, then read the grid row by row. Two rows of one
// artist in one column are exactly d apart. An artist of c rows that starts at the foot
// of a column of height H and goes on at the top of the next one has its nearest pair
// (H - c + 1) * d - 1 apart: at least d when c <= H - 1, one too few when c = H. From
// (m - 1) * d + t <= n: q >= m - 1, and q = m - 1 only with s >= t. So only artists of
// q + 1 rows (m rows when q = m - 1) and of q rows need care; all others cross columns
// freely. The artists of q + 1 rows go first and fill tall columns 0 .. t - 1 exactly
// (s >= t); the artists of q rows go last, so they fill the last columns from the end
// exactly (short ones, q rows each) and, past those, only ever cross out of a tall
// column (q + 1 > q rows). So every artist keeps its rows d apart.
//
// What is left free, the order of the other artists and which of an artist's rows goes
// to which of its places, and where the rows of no held-apart artist go, is used to
// spread the categories: walking the places in playlist order, a free place takes a row
// of the category that is furthest behind its even spacing.

namespace kelvor {

namespace {

std::size_t at(std::int64_t i) {
    return static_cast<std::size_t>(i);
}

// The artists that are held apart: per row, a number for its artist (-1 for a row that
// is held apart from nothing), and the rows of artist k, in playlist order, at
// rows[start[k]] .. rows[start[k + 1]].
struct Artists {
    std::vector<std::int64_t> of;
    std::vector<std::int64_t> start;
    std::vector<std::int64_t> rows;
    std::size_t count() const { return start.size() - 1; }
    std::int64_t rowsOf(std::size_t k) const { return start[k + 1] - start[k]; }
    bool heldApart(std::size_t row) const { return of[row] >= 0 && rowsOf(at(of[row])) >= 2; }
};

Artists groupArtists(const std::vector<std::string_view>& artists) {
    Artists a;
    a.of.assign(artists.size(), -1);
    const std::vector<std::int64_t> first = twinGroups(artists);
    std::vector<std::int64_t> counts;
    for (std::size_t i = 0; i < artists.size(); ++i) {
        if (artists[i].empty()) continue;
        const std::size_t f = at(first[i]);
        if (f == i) {
            a.of[i] = static_cast<std::int64_t>(counts.size());
            counts.push_back(0);
        } else {
            a.of[i] = a.of[f];
        }
        ++counts[at(a.of[i])];
    }
    a.start.assign(counts.size() + 1, 0);
    for (std::size_t k = 0; k < counts.size(); ++k) a.start[k + 1] = a.start[k] + counts[k];
    a.rows.resize(at(a.start.back()));
    std::vector<std::int64_t> next(a.start.begin(), a.start.end() - 1);
    for (std::size_t i = 0; i < artists.size(); ++i)
        if (a.of[i] >= 0) a.rows[at(next[at(a.of[i])]++)] = static_cast<std::int64_t>(i);
    return a;
}

SpreadBound boundOf(std::int64_t n, const Artists& a) {
    SpreadBound b;
    b.rows = n;
    for (std::size_t k = 0; k < a.count(); ++k) {
        const std::int64_t c = a.rowsOf(k);
        if (c > b.largestCount) {
            b.largestCount = c;
            b.artistsAtLargest = 0;
        }
        if (c == b.largestCount) ++b.artistsAtLargest;
    }
    if (b.largestCount >= 2) b.distance = (n - b.artistsAtLargest) / (b.largestCount - 1);
    return b;
}

template <class T>
void shuffle(std::vector<T>& v, RandomSource& random) {
    for (std::size_t i = v.size(); i > 1; --i)
        std::swap(v[i - 1], v[at(drawIndex(static_cast<std::int64_t>(i), random.next()))]);
}

}  // namespace

SpreadBound spreadBound(const std::vector<std::string_view>& artists) {
    return boundOf(static_cast<std::int64_t>(artists.size()), groupArtists(artists));
}

SpreadOrder spreadOrder(const std::vector<std::string_view>& artists,
                        const std::vector<std::string_view>& categories, RandomSource& random) {
    const auto n = static_cast<std::int64_t>(artists.size());
    if (n == 0 || categories.size() != artists.size()) return {};
    const Artists a = groupArtists(artists);
    const SpreadBound bound = boundOf(n, a);
    // Without an artist twice, one row per column: every place is free.
    const std::int64_t d = bound.distance >= 1 ? bound.distance : n;
    const std::int64_t q = n / d;

    // The artists of more than one row, in the grid's fill order; the rows held apart
    // from nothing (no artist, or an artist of one row) take the rest of the places.
    std::vector<std::int64_t> first, middle, last;
    std::int64_t loneCount = 0;
    for (std::size_t k = 0; k < a.count(); ++k) {
        const std::int64_t c = a.rowsOf(k);
        if (c < 2) continue;
        (c == q + 1 ? first : c == q ? last : middle).push_back(static_cast<std::int64_t>(k));
    }
    for (std::size_t i = 0; i < artists.size(); ++i)
        if (!a.heldApart(i)) ++loneCount;
    shuffle(first, random);
    shuffle(last, random);
    // The free ones: artists and lone places mixed, a lone place marked -1.
    middle.insert(middle.end(), static_cast<std::size_t>(loneCount), -1);
    shuffle(middle, random);
    std::vector<std::int64_t> fill;
    fill.reserve(first.size() + middle.size() + last.size());
    fill.insert(fill.end(), first.begin(), first.end());
    fill.insert(fill.end(), middle.begin(), middle.end());
    fill.insert(fill.end(), last.begin(), last.end());

    // The grid's places in fill order: column by column, read row by row.
    std::vector<std::int64_t> place;
    place.reserve(at(n));
    const std::int64_t s = n % d;
    for (std::int64_t c = 0; c < d; ++c)
        for (std::int64_t r = 0, h = q + (c < s ? 1 : 0); r < h; ++r) place.push_back(r * d + c);

    // Categories as numbers, and per row its turn within its category (drawn).
    std::vector<std::int64_t> categoryOf = twinGroups(categories);
    std::vector<std::vector<std::int64_t>> categoryRows;
    for (std::size_t i = 0; i < categories.size(); ++i) {
        std::int64_t& number = categoryOf[i];
        if (at(number) == i) {
            number = static_cast<std::int64_t>(categoryRows.size());
            categoryRows.emplace_back();
        } else {
            number = categoryOf[at(number)];
        }
        categoryRows[at(number)].push_back(static_cast<std::int64_t>(i));
    }
    const std::size_t categoryCount = categoryRows.size();
    std::vector<double> phase(categoryCount), spacing(categoryCount);
    std::vector<double> ideal(at(n));
    for (std::size_t k = 0; k < categoryCount; ++k) {
        shuffle(categoryRows[k], random);
        phase[k] = random.next();
        spacing[k] = static_cast<double>(n) / static_cast<double>(categoryRows[k].size());
        for (std::size_t j = 0; j < categoryRows[k].size(); ++j)
            ideal[at(categoryRows[k][j])] = (static_cast<double>(j) + phase[k]) * spacing[k];
    }

    // Each artist's rows to its places, the rows that should come early to the early
    // places; the lone places are noted for the walk below.
    std::vector<std::int64_t> newToOld(at(n), -1);
    std::vector<std::pair<double, std::int64_t>> rows;
    std::vector<std::int64_t> placeRows;
    std::size_t next = 0;
    for (const std::int64_t k : fill) {
        if (k < 0) {
            ++next;
            continue;
        }
        rows.clear();
        for (std::int64_t j = a.start[at(k)]; j < a.start[at(k) + 1]; ++j)
            rows.emplace_back(ideal[at(a.rows[at(j)])], a.rows[at(j)]);
        std::sort(rows.begin(), rows.end());
        // An artist's places run down one column and on from the top of the next: two
        // ascending runs, merged.
        const auto from = place.begin() + static_cast<std::ptrdiff_t>(next);
        const auto to = from + static_cast<std::ptrdiff_t>(rows.size());
        const auto turn = std::is_sorted_until(from, to);
        placeRows.resize(rows.size());
        std::merge(from, turn, turn, to, placeRows.begin());
        for (std::size_t j = 0; j < rows.size(); ++j) newToOld[at(placeRows[j])] = rows[j].second;
        next += rows.size();
    }

    // The lone rows per category, in their drawn turn.
    std::vector<std::vector<std::int64_t>> lone(categoryCount);
    for (std::size_t k = 0; k < categoryCount; ++k)
        for (const std::int64_t row : categoryRows[k])
            if (!a.heldApart(at(row))) lone[k].push_back(row);
    std::vector<std::size_t> loneTaken(categoryCount, 0);
    std::vector<std::int64_t> placed(categoryCount, 0);

    // The categories with lone rows left, the one whose next row is most overdue on top.
    using Due =
        std::pair<double, std::pair<std::size_t, std::int64_t>>;  // when, (category, placed)
    std::priority_queue<Due, std::vector<Due>, std::greater<>> due;
    auto schedule = [&](std::size_t k) {
        if (loneTaken[k] < lone[k].size())
            due.push({(static_cast<double>(placed[k]) + phase[k]) * spacing[k], {k, placed[k]}});
    };
    for (std::size_t k = 0; k < categoryCount; ++k) schedule(k);
    for (std::int64_t p = 0; p < n; ++p) {
        std::int64_t& row = newToOld[at(p)];
        if (row >= 0) {
            const auto k = at(categoryOf[at(row)]);
            ++placed[k];
            schedule(k);
            continue;
        }
        while (due.top().second.second != placed[due.top().second.first]) due.pop();
        const std::size_t k = due.top().second.first;
        due.pop();
        row = lone[k][loneTaken[k]++];
        ++placed[k];
        schedule(k);
    }
    return {std::move(newToOld), bound};
}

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
