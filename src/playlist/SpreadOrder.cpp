/*
 * Turns artists and categories into a row order that keeps each artist's rows a set distance
 * apart. Names become dense numbers, groupArtists lists the rows artist by artist, and boundOf
 * derives the largest possible distance from the counts. orderOf then tries gapOrder for a smaller
 * gap, or else lays the rows into a grid of columns. The steps share one random source, so
 * changing their sequence changes the order a seed gives.
 */
#include "playlist/SpreadOrder.h"

#include <algorithm>
#include <limits>

#include "playlist/TwinFinder.h"

namespace kelvor {
namespace spread {

// Renumbers densely from 0 in the order the categories first come: 7, 2, 7 gives 0, 1, 0 with
// sizes 2, 1. The lookup table grows to the largest given number plus one, so the input numbers
// should be small.
Categories numberCategories(const std::vector<std::uint32_t>& given) {
    Categories k;
    k.of.resize(given.size());
    constexpr auto kUnseen = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> number;
    for (std::size_t i = 0; i < given.size(); ++i) {
        const std::uint32_t c = given[i];
        if (c >= number.size()) number.resize(std::size_t{c} + 1, kUnseen);
        if (number[c] == kUnseen) {
            number[c] = static_cast<std::uint32_t>(k.size.size());
            k.size.push_back(0);
        }
        k.of[i] = number[c];
        ++k.size[k.of[i]];
    }
    return k;
}

// twinNumbers numbers the texts in the order they first come.
Categories numberCategories(const std::vector<std::string_view>& categories) {
    return numberCategories(twinNumbers(categories).of);
}

// Artist k owns the entries of rows from start[k] up to start[k + 1]. Empty rowCategories leave
// out the sorting by category, which is enough for spreadBound.
Artists groupArtists(const std::vector<std::string_view>& artists,
                     const Categories& rowCategories) {
    const std::vector<std::uint32_t>& categoryOf = rowCategories.of;
    Artists a;
    const TwinNumbers twins = twinNumbers(artists);
    a.of.resize(artists.size());
    // The group of the empty artist names no one; the groups after it (all first met
    // after its first row) close up behind it, so artists keep the order they first come.
    constexpr auto kNone = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t empty = kNone;
    std::vector<std::int64_t> counts(twins.groups, 0);
    for (std::size_t i = 0; i < artists.size(); ++i) {
        const std::uint32_t group = twins.of[i];
        if (artists[i].empty()) {
            empty = group;
            a.of[i] = -1;
            continue;
        }
        // With artists X, empty, Y the groups are 0, 1, 2 and Y becomes 1, which leaves the last
        // slot of counts unused.
        a.of[i] = static_cast<std::int32_t>(group - (empty != kNone && group > empty ? 1 : 0));
        ++counts[at(a.of[i])];
    }
    if (empty != kNone) counts.pop_back();
    a.start.assign(counts.size() + 1, 0);
    // Running sums: counts 2, 1, 3 give starts 0, 2, 3, 6, the last being the number of named
    // rows.
    for (std::size_t k = 0; k < counts.size(); ++k) a.start[k + 1] = a.start[k] + counts[k];
    a.rows.resize(at(a.start.back()));
    if (!categoryOf.empty()) a.category.resize(a.rows.size());
    std::vector<std::int64_t>& next = counts;  // where each artist's next row goes
    std::copy(a.start.begin(), a.start.end() - 1, next.begin());
    a.held.resize(artists.size());
    for (std::size_t i = 0; i < artists.size(); ++i) {
        const std::int32_t k = a.of[i];
        if (k < 0) continue;
        const auto j = at(next[at(k)]++);
        a.rows[j] = static_cast<std::uint32_t>(i);
        if (!categoryOf.empty()) a.category[j] = categoryOf[i];
        a.held[i] = a.rowsOf(at(k)) >= 2;
    }
    if (categoryOf.empty()) return a;
    // Each artist's rows by category (a counting sort per artist, stable).
    std::vector<std::int32_t> local(rowCategories.count(), -1);  // per category, its group here
    std::vector<std::uint32_t> seen, rows, categories;
    std::vector<std::int64_t> groupNext;
    for (std::size_t artist = 0; artist < a.count(); ++artist) {
        const auto begin = at(a.start[artist]), end = at(a.start[artist + 1]);
        seen.clear();
        groupNext.clear();
        for (std::size_t j = begin; j < end; ++j) {
            std::int32_t& l = local[a.category[j]];
            if (l < 0) {
                l = static_cast<std::int32_t>(seen.size());
                seen.push_back(a.category[j]);
                groupNext.push_back(0);
            }
            ++groupNext[at(l)];
        }
        // gapOrder and fillOrder walk runs of equal category, so each must be contiguous.
        // groupNext turns from counts into write positions: categories 5, 2, 5 have counts 2, 1
        // and start at begin and begin + 2.
        if (seen.size() > 1) {
            for (std::size_t g = 0, taken = begin; g < seen.size(); ++g) {
                const std::int64_t size = groupNext[g];
                groupNext[g] = static_cast<std::int64_t>(taken);
                taken += at(size);
            }
            rows.assign(a.rows.begin() + a.start[artist], a.rows.begin() + a.start[artist + 1]);
            categories.assign(a.category.begin() + a.start[artist],
                              a.category.begin() + a.start[artist + 1]);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const auto to = at(groupNext[at(local[categories[i]])]++);
                a.rows[to] = rows[i];
                a.category[to] = categories[i];
            }
        }
        // Resets just the entries this artist used, so the work follows its rows and not the
        // number of categories.
        for (const std::uint32_t c : seen) local[c] = -1;
    }
    return a;
}

// For 10 rows and artists with 3, 3, 1, 1, 1 and 1 rows, the distance is (10 - 2) / (3 - 1) = 4.
// Without a repeated artist it stays 0, and the division is skipped.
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

namespace {

// The order of the rows given their artists and their categories as numbered above.
SpreadOrder orderOf(const std::vector<std::string_view>& artists, const Categories& k,
                    RandomSource& random, std::int64_t gap) {
    const auto n = static_cast<std::int64_t>(artists.size());
    const Artists a = groupArtists(artists, k);
    const SpreadBound bound = boundOf(n, a);
    // Any other gap goes to the grid below, as does one gapOrder finds no order for; kept is then
    // the bound.
    if (gap >= 1 && gap < bound.distance) {
        if (auto order = gapOrder(a, k, gap, random)) {
            mendGaps(*order, a, k, random);
            return {{order->begin(), order->end()}, bound, gap};
        }
    }
    Grid g;
    g.n = n;
    // n is at least 1, as both callers return early on empty input, so d is never 0. With n = 10
    // and d = 4, q and s are both 2: two columns of 3 rows, two of 2.
    g.d = bound.distance >= 1 ? bound.distance : n;  // no artist twice: one row per column
    g.q = n / g.d;
    g.s = n % g.d;

    const Fill f = fillOrder(a, k, g, random);
    const std::vector<std::uint32_t> cellRow = dealRows(f, g, k.count(), random);
    const std::vector<std::int64_t> columnPlace = placeColumns(f, g, k.count(), random);
    std::vector<std::uint32_t> placeOfCell(at(n));
    // A cell's grid row is its round, and each round has d places. The last round has just s, so
    // tall columns must hold the first s: with the numbers above, row 2 at place 1 gives 2 * 4 + 1
    // = 9, the last row, while place 2 would give 10, past the end.
    for (std::int64_t c = 0, cell = 0; c < g.d; ++c)
        for (std::int64_t r = 0; r < g.height(c); ++r, ++cell)
            placeOfCell[at(cell)] =
                static_cast<std::uint32_t>(cellRow[at(cell)] * g.d + columnPlace[at(c)]);
    std::vector<std::uint32_t> order = placeRows(a, f, std::move(placeOfCell), random);
    mendGaps(order, a, k, random);
    return {{order.begin(), order.end()}, bound, bound.distance};
}

}  // namespace
}  // namespace spread

SpreadBound spreadBound(const std::vector<std::string_view>& artists) {
    return spread::boundOf(static_cast<std::int64_t>(artists.size()),
                           spread::groupArtists(artists, spread::Categories{}));
}

SpreadOrder spreadOrder(const std::vector<std::string_view>& artists,
                        const std::vector<std::string_view>& categories, RandomSource& random,
                        std::int64_t gap) {
    // Input without exactly one category per row gives an empty order and a zero bound, not an
    // error.
    if (artists.empty() || categories.size() != artists.size()) return {};
    return spread::orderOf(artists, spread::numberCategories(categories), random, gap);
}

SpreadOrder spreadOrder(const std::vector<std::string_view>& artists,
                        const std::vector<std::uint32_t>& categories, RandomSource& random,
                        std::int64_t gap) {
    if (artists.empty() || categories.size() != artists.size()) return {};
    return spread::orderOf(artists, spread::numberCategories(categories), random, gap);
}

}  // namespace kelvor
