#include "playlist/Spread.h"

#include <algorithm>
#include <limits>
#include <queue>
#include <tuple>
#include <utility>

#include "playlist/TwinFinder.h"

// Why the order below always reaches d = floor((n - t) / (m - 1)), and why no order
// does better.
//
// No better order: the t artists of m rows have their first rows at t different
// places, so the one that starts last starts at row t - 1 or later. Its m rows stand
// at least (m - 1) times its distance apart, and its last row is at most n - 1, so its
// distance is at most (n - t) / (m - 1).
//
// The grid: write n = q * d + s (0 <= s < d). The playlist is read as rounds of d
// places: place p is row p / d and column p % d of a grid whose columns 0 .. s - 1 are
// "tall" (q + 1 rows) and the others "short" (q rows). Two places of one column are a
// multiple of d apart; two places two grid rows apart or more are more than d apart.
//
// The fill: the grid is filled column by column in "fill order", one unit after
// another, a unit being an artist's rows (or one row held apart from nothing). A unit of
// c rows that starts in a column of height H and goes on in the next has c <= H - 1:
// from (m - 1) * d + t <= n, q >= m - 1, and q = m - 1 only with s >= t, so only artists
// of q + 1 rows and of q rows could break it. The artists of q + 1 rows go first and fill
// tall columns 0 .. t - 1 exactly (s >= t); the artists of q rows go last, so they fill
// the last columns from the end exactly (short ones, q rows each) and, past those, only
// ever cross out of a tall column (q + 1 > q rows).
//
// What may move without bringing two rows of an artist nearer than d:
// - Within a column, its rows may be dealt among its units in any order, as long as a
//   unit that crosses from column A (a rows) into column B (b rows) keeps its rows in A
//   at grid rows m and below and its rows in B above m - 1, for some m with
//   b + 1 <= m <= H - a (there is one, as a + b <= H - 1): its two parts then stand two
//   grid rows apart or more.
// - The columns may then change places, tall ones among the tall places and short ones
//   among the short places: no two rows of an artist share a grid row, and rows of a
//   crossing unit are two grid rows apart.
// - Which of an artist's rows takes which of its places is free.
//
// All three are used for the categories: the free units go in blocks of one category
// (each category with its share of the tall columns), so most columns hold one
// category; each column deals its rows category by category, evenly, so a category
// that fills part of a column is spread over the whole of it; the columns of one
// category are spread evenly over the places of a round; each artist spreads its rows
// of one category evenly over its places; and last the widest gaps left are narrowed by
// two rows trading places: two rows of one artist, or two rows held apart from nothing.

namespace kelvor {
namespace {

std::size_t at(std::int64_t i) {
    return static_cast<std::size_t>(i);
}

// Categories as numbers 0 .. count - 1, in the order they first come, and the rows
// of each.
struct Categories {
    std::vector<std::uint32_t> of;   // per row
    std::vector<std::int64_t> size;  // per category
    std::size_t count() const { return size.size(); }
};

// Each row's category, from numbers given per row (rows of one category share one),
// renumbered in the order they first come, so the order does not hang on how they were
// numbered.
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

// The same from the categories' texts: equal texts share a number (twinNumbers gives
// them in the order they first come).
Categories numberCategories(const std::vector<std::string_view>& categories) {
    return numberCategories(twinNumbers(categories).of);
}

// The artists: per row, a number for its artist (-1 for a row without one) and whether
// it is held apart (its artist has two rows or more), and the rows of artist k at
// rows[start[k]] .. rows[start[k + 1]], with each one's category beside it (so the steps
// that go through an artist's rows read them in order rather than all over the
// playlist). An artist's rows stand by category (when the categories are given): its
// categories in the order its rows first come, and the rows of each in playlist order.
// Rows are 32-bit numbers, as the table numbers its rows.
struct Artists {
    std::vector<std::int32_t> of;
    std::vector<std::int64_t> start;
    std::vector<std::uint32_t> rows;
    std::vector<std::uint32_t> category;  // per entry of rows
    std::vector<std::uint8_t> held;       // per row: its artist has two rows or more
    std::size_t count() const { return start.size() - 1; }
    std::int64_t rowsOf(std::size_t k) const { return start[k + 1] - start[k]; }
    bool heldApart(std::size_t row) const { return held[row] != 0; }
};

// `rowCategories` gives each row's category (none when only the counts are wanted).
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
        a.of[i] = static_cast<std::int32_t>(group - (empty != kNone && group > empty ? 1 : 0));
        ++counts[at(a.of[i])];
    }
    if (empty != kNone) counts.pop_back();
    a.start.assign(counts.size() + 1, 0);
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
        for (const std::uint32_t c : seen) local[c] = -1;
    }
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

// The grid of the proof above: d columns, the first s of them one row taller.
struct Grid {
    std::int64_t n = 0, d = 1, q = 0, s = 0;
    std::int64_t height(std::int64_t column) const { return q + (column < s ? 1 : 0); }
};

// The units in fill order: an artist of two rows or more (k >= 0), or a row held apart
// from nothing (-1 - row), with where each ends in fill order and the category most of
// its rows have.
struct Fill {
    std::vector<std::int64_t> unit;
    std::vector<std::int64_t> end;
    std::vector<std::int64_t> category;
    std::int64_t begin(std::size_t w) const { return w == 0 ? 0 : end[w - 1]; }
    std::int64_t size(std::size_t w) const { return end[w] - begin(w); }
};

Fill fillOrder(const Artists& a, const Categories& k, const Grid& g, RandomSource& random) {
    const std::size_t categoryCount = k.count();
    const auto unitSize = [&](std::int64_t u) { return u < 0 ? std::int64_t{1} : a.rowsOf(at(u)); };
    // Per artist held apart, the category most of its rows have; of two with as many,
    // the one whose rows reach that many first in playlist order (its last row first).
    std::vector<std::int64_t> artistCategory(a.count(), -1);
    const auto unitCategory = [&](std::int64_t u) {
        return u < 0 ? k.of[at(-1 - u)] : artistCategory[at(u)];
    };

    std::vector<std::int64_t> first, middle, last;
    for (std::size_t artist = 0; artist < a.count(); ++artist) {
        const std::int64_t c = a.rowsOf(artist);
        if (c < 2) continue;
        std::int64_t bestCount = 0;
        std::uint32_t bestLast = 0;
        for (auto j = at(a.start[artist]), end = at(a.start[artist + 1]); j < end;) {
            auto runEnd = j + 1;
            while (runEnd < end && a.category[runEnd] == a.category[j]) ++runEnd;
            const auto size = static_cast<std::int64_t>(runEnd - j);
            const std::uint32_t lastRow = a.rows[runEnd - 1];
            if (size > bestCount || (size == bestCount && lastRow < bestLast)) {
                artistCategory[artist] = a.category[j];
                bestCount = size;
                bestLast = lastRow;
            }
            j = runEnd;
        }
        (c == g.q + 1 ? first
         : c == g.q   ? last
                      : middle)
            .push_back(static_cast<std::int64_t>(artist));
    }
    for (std::size_t row = 0; row < a.of.size(); ++row)
        if (!a.heldApart(row)) middle.push_back(-1 - static_cast<std::int64_t>(row));
    shuffle(first, random);
    shuffle(last, random);
    shuffle(middle, random);

    // The free units in blocks of one category, the categories in a drawn order; each
    // category first puts its share of the tall columns' rows (those the artists of
    // q + 1 rows leave) at the front, so no category stands in the tall columns alone.
    std::vector<std::int64_t> turn(categoryCount);
    for (std::size_t c = 0; c < categoryCount; ++c) turn[c] = static_cast<std::int64_t>(c);
    shuffle(turn, random);
    std::vector<std::vector<std::int64_t>> byTurn(categoryCount);
    std::int64_t middleRows = 0;
    for (const std::int64_t u : middle) {
        byTurn[at(turn[at(unitCategory(u))])].push_back(u);
        middleRows += unitSize(u);
    }
    const auto tallRows = static_cast<double>(
        std::max<std::int64_t>(0, (g.s - static_cast<std::int64_t>(first.size())) * (g.q + 1)));
    std::vector<std::size_t> taken(categoryCount, 0);
    middle.clear();
    for (std::size_t t = 0; t < categoryCount; ++t) {
        double rows = 0;
        for (const std::int64_t u : byTurn[t]) rows += static_cast<double>(unitSize(u));
        const double share =
            middleRows == 0 ? 0 : rows * tallRows / static_cast<double>(middleRows);
        double put = 0;
        while (taken[t] < byTurn[t].size() &&
               put + 0.5 * static_cast<double>(unitSize(byTurn[t][taken[t]])) <= share) {
            put += static_cast<double>(unitSize(byTurn[t][taken[t]]));
            middle.push_back(byTurn[t][taken[t]++]);
        }
    }
    for (std::size_t t = 0; t < categoryCount; ++t)
        middle.insert(middle.end(), byTurn[t].begin() + static_cast<std::ptrdiff_t>(taken[t]),
                      byTurn[t].end());

    Fill f;
    f.unit.reserve(first.size() + middle.size() + last.size());
    for (const auto* group : {&first, &middle, &last})
        f.unit.insert(f.unit.end(), group->begin(), group->end());
    std::int64_t end = 0;
    for (const std::int64_t u : f.unit) {
        f.end.push_back(end += unitSize(u));
        f.category.push_back(unitCategory(u));
    }
    return f;
}

// Per cell in fill order, its grid row: each column's rows dealt among its units. A
// unit wholly in the column goes with the others of its category, each category's
// cells spread evenly down the column and each unit's evenly among them; a unit that
// crosses into the next column keeps its part here at rows m and below and its part
// there above m - 1 (m shared out as its rows are).
std::vector<std::uint32_t> dealRows(const Fill& f, const Grid& g, std::size_t categoryCount,
                                    RandomSource& random) {
    std::vector<std::uint32_t> cellRow(at(g.n));
    struct Part {
        std::int64_t first = 0;       // its cells at cells[first ...], in the order they take rows
        std::int64_t left = 0;        // its cells without a row yet
        std::int64_t lo = 0, hi = 0;  // the rows it may take
        double phase = 0, step = 0;   // its next row is due at lo + (taken + phase) * step
        std::int64_t taken = 0;
        double due() const {
            return static_cast<double>(lo) + (static_cast<double>(taken) + phase) * step;
        }
    };
    std::vector<Part> parts;
    std::vector<std::int64_t> cells;
    std::vector<std::tuple<std::int64_t, double, std::int64_t>> inner;  // part, key, cell
    std::vector<std::int64_t> partOf(categoryCount, -1), partCategories;
    using Due = std::pair<double, std::size_t>;
    std::priority_queue<Due, std::vector<Due>, std::greater<>> queue;
    constexpr std::size_t kNoPart = std::numeric_limits<std::size_t>::max();
    const auto addPart = [&](std::int64_t lo, std::int64_t hi) {
        parts.push_back({0, 0, lo, hi, random.next(), 0, 0});
        return parts.size() - 1;
    };
    const auto addRun = [&](std::size_t part, std::int64_t begin, std::int64_t count) {
        parts[part].first = static_cast<std::int64_t>(cells.size());
        parts[part].left = count;
        for (std::int64_t cell = begin; cell < begin + count; ++cell) cells.push_back(cell);
    };

    std::size_t w = 0;          // the first unit that ends past the column's start
    std::int64_t crossRow = 0;  // m of the unit crossing into this column
    for (std::int64_t c = 0, from = 0; c < g.d; from += g.height(c), ++c) {
        const std::int64_t h = g.height(c), to = from + h;
        while (w < f.end.size() && f.end[w] <= from) ++w;
        parts.clear();
        cells.clear();
        inner.clear();
        std::size_t v = w;
        std::size_t top = kNoPart, foot = kNoPart;  // the crossing parts
        if (v < f.end.size() && f.begin(v) < from) {
            top = addPart(0, crossRow - 1);
            addRun(top, from, std::min(f.end[v], to) - from);
            ++v;
        }
        for (; v < f.end.size() && f.end[v] <= to; ++v) {
            std::int64_t& part = partOf[at(f.category[v])];
            if (part < 0) {
                part = static_cast<std::int64_t>(addPart(0, h));
                partCategories.push_back(f.category[v]);
            }
            const auto size = static_cast<double>(f.size(v));
            const double phase = random.next();
            for (std::int64_t cell = f.begin(v); cell < f.end[v]; ++cell)
                inner.emplace_back(part, (static_cast<double>(cell - f.begin(v)) + phase) / size,
                                   cell);
        }
        for (const std::int64_t k : partCategories) partOf[at(k)] = -1;
        partCategories.clear();
        std::sort(inner.begin(), inner.end());
        for (const auto& [part, key, cell] : inner) {
            if (parts[at(part)].left++ == 0)
                parts[at(part)].first = static_cast<std::int64_t>(cells.size());
            cells.push_back(cell);
        }
        if (v < f.end.size() && f.begin(v) < to) {
            const std::int64_t here = to - f.begin(v), there = f.end[v] - to;
            crossRow =
                std::clamp((h * there + (here + there) / 2) / (here + there), there + 1, h - here);
            foot = addPart(crossRow, h);
            addRun(foot, f.begin(v), here);
        }
        for (std::size_t i = 0; i < parts.size(); ++i) {
            parts[i].step =
                static_cast<double>(parts[i].hi - parts[i].lo) / static_cast<double>(parts[i].left);
            if (i != top && i != foot) queue.push({parts[i].due(), i});
        }

        // Row by row, the part whose next row is due first; a crossing part whose rows
        // left just fill its rows left goes now. There is always one to take: the counts
        // fit the rows, and the two crossing parts cannot both be pressed at once.
        const std::size_t crossing[2] = {top, foot};
        for (std::int64_t r = 0; r < h; ++r) {
            const auto open = [&](std::size_t i) {
                return i != kNoPart && parts[i].left > 0 && r >= parts[i].lo && r < parts[i].hi;
            };
            std::size_t pick = kNoPart;
            for (const std::size_t i : crossing)
                if (open(i) && parts[i].left == parts[i].hi - r) pick = i;
            if (pick == kNoPart) {
                double best = 0;
                if (!queue.empty()) std::tie(best, pick) = queue.top();
                for (const std::size_t i : crossing)
                    if (open(i) && (pick == kNoPart || parts[i].due() < best)) {
                        pick = i;
                        best = parts[i].due();
                    }
            }
            Part& p = parts[pick];
            const bool queued = pick != top && pick != foot;
            if (queued) queue.pop();
            cellRow[at(cells[at(p.first + p.taken)])] = static_cast<std::uint32_t>(r);
            --p.left;
            ++p.taken;
            if (queued && p.left > 0) queue.push({p.due(), pick});
        }
    }
    return cellRow;
}

// Per column (fill order), its place in each round: tall columns among the first s
// places, short ones among the rest, the columns whose cells are mostly of one category
// spread evenly over them.
std::vector<std::int64_t> placeColumns(const Fill& f, const Grid& g, std::size_t categoryCount,
                                       RandomSource& random) {
    std::vector<std::int64_t> columnCategory(at(g.d)), count(categoryCount, 0), touched;
    std::size_t w = 0;  // the first unit that ends past the column's start
    for (std::int64_t c = 0, from = 0; c < g.d; from += g.height(c), ++c) {
        const std::int64_t to = from + g.height(c);
        while (f.end[w] <= from) ++w;
        std::int64_t best = f.category[w];
        for (std::size_t v = w; v < f.end.size() && f.begin(v) < to; ++v) {
            const std::int64_t k = f.category[v];
            if (count[at(k)] == 0) touched.push_back(k);
            count[at(k)] += std::min(f.end[v], to) - std::max(f.begin(v), from);
            if (count[at(k)] > count[at(best)]) best = k;
        }
        columnCategory[at(c)] = best;
        for (const std::int64_t k : touched) count[at(k)] = 0;
        touched.clear();
    }

    std::vector<std::int64_t> columnPlace(at(g.d));
    std::vector<std::pair<double, std::int64_t>> keyed;
    std::vector<double> phase(categoryCount);
    for (const auto& [from, to] : {std::pair{std::int64_t{0}, g.s}, std::pair{g.s, g.d}}) {
        std::vector<std::int64_t> columns(categoryCount, 0), seen(categoryCount, 0);
        for (std::int64_t c = from; c < to; ++c) ++columns[at(columnCategory[at(c)])];
        for (double& p : phase) p = random.next();
        keyed.clear();
        for (std::int64_t c = from; c < to; ++c) {
            const auto k = at(columnCategory[at(c)]);
            keyed.emplace_back(
                (static_cast<double>(seen[k]++) + phase[k]) / static_cast<double>(columns[k]), c);
        }
        std::sort(keyed.begin(), keyed.end());
        for (std::size_t i = 0; i < keyed.size(); ++i)
            columnPlace[at(keyed[i].second)] = from + static_cast<std::int64_t>(i);
    }
    return columnPlace;
}

// Each unit's rows to its places: the rows of each category it has spread evenly over
// its places, from a drawn start, so no unit puts its rows of one category together.
// Rows and places are held as 32-bit numbers here, as the table numbers its rows: new
// row i is old row [i].
std::vector<std::uint32_t> placeRows(const Artists& a, const Fill& f,
                                     std::vector<std::uint32_t> places, RandomSource& random) {
    using Index = std::uint32_t;
    const auto n = static_cast<std::int64_t>(places.size());
    std::vector<Index> newToOld(at(n));
    // A draw per row: from a small generator (splitmix64) seeded by the random source,
    // which is far cheaper per draw and repeats with it.
    std::uint64_t state = static_cast<std::uint64_t>(random.next() * 0x1p53);
    const auto draw = [&state] {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    };
    const auto below = [&draw](std::size_t bound) {  // a drawn number in [0, bound)
        return static_cast<std::size_t>(draw() % bound);
    };
    std::vector<std::size_t> groupEnd;       // per category of the unit, where its rows end
    std::vector<Index> byGroup, rows, slot;  // the unit's rows by category; by place
    std::vector<double> key, placedKey;      // where each wants to stand, 0 to 1
    std::vector<std::size_t> slotCount;
    for (std::size_t w = 0; w < f.end.size(); ++w) {
        const auto from = places.begin() + f.begin(w), to = places.begin() + f.end[w];
        const std::int64_t u = f.unit[w];
        // The units come in a drawn order, so each one's rows lie apart from the last
        // one's: those of a unit a little further on are fetched while this one is dealt.
        constexpr std::size_t kAhead = 2;
        if (w + kAhead < f.end.size() && f.unit[w + kAhead] >= 0) {
            const auto v = at(f.unit[w + kAhead]);
            for (auto j = a.start[v]; j < a.start[v + 1]; j += 16) {
                __builtin_prefetch(&a.rows[at(j)]);
                __builtin_prefetch(&a.category[at(j)]);
            }
        }
        if (u < 0) {
            newToOld[*from] = static_cast<Index>(-1 - u);
            continue;
        }
        // Its places down one column, and on at the top of another: at most two runs
        // in order.
        const auto turn = std::is_sorted_until(from, to);
        if (turn != to) std::inplace_merge(from, turn, to);
        // The unit's rows stand by category already; each category's in a drawn order.
        const std::uint32_t* const category = a.category.data() + a.start[at(u)];
        byGroup.assign(a.rows.begin() + a.start[at(u)], a.rows.begin() + a.start[at(u) + 1]);
        const std::size_t size = byGroup.size();
        groupEnd.assign(1, 0);
        for (std::size_t i = 1; i < size; ++i)
            if (category[i] != category[i - 1]) groupEnd.push_back(i);
        groupEnd.push_back(size);
        const std::size_t groups = groupEnd.size() - 1;
        if (groups == 1) {
            for (std::size_t i = size; i > 1; --i) std::swap(byGroup[i - 1], byGroup[below(i)]);
            for (std::size_t j = 0; j < size; ++j) newToOld[from[j]] = byGroup[j];
            continue;
        }
        // Each category's rows spread evenly over the unit's places from a drawn start: its
        // i-th row of `count` wants to stand at (i + phase) / count of the way.
        slot.resize(size);
        rows.resize(size);
        key.resize(size);
        placedKey.resize(size);
        slotCount.assign(size + 1, 0);
        for (std::size_t g = 0; g < groups; ++g) {
            const std::size_t begin = groupEnd[g], count = groupEnd[g + 1] - begin;
            for (std::size_t i = count; i > 1; --i)
                std::swap(byGroup[begin + i - 1], byGroup[begin + below(i)]);
            const double phase = static_cast<double>(draw() >> 11) * 0x1p-53;
            for (std::size_t i = 0; i < count; ++i) {
                key[begin + i] = (static_cast<double>(i) + phase) / static_cast<double>(count);
                const std::size_t wanted = std::min(
                    size - 1, static_cast<std::size_t>(key[begin + i] * static_cast<double>(size)));
                slot[begin + i] = static_cast<Index>(wanted);
                ++slotCount[wanted + 1];
            }
        }
        // In the order of the keys: a counting sort by the place each wants, then an
        // insertion sort for the few that want one place.
        for (std::size_t i = 0; i < size; ++i) slotCount[i + 1] += slotCount[i];
        for (std::size_t i = 0; i < size; ++i) {
            const std::size_t to = slotCount[slot[i]]++;
            rows[to] = byGroup[i];
            placedKey[to] = key[i];
        }
        for (std::size_t i = 1; i < size; ++i)
            for (std::size_t j = i; j > 0 && placedKey[j] < placedKey[j - 1]; --j) {
                std::swap(placedKey[j], placedKey[j - 1]);
                std::swap(rows[j], rows[j - 1]);
            }
        for (std::size_t j = 0; j < size; ++j) newToOld[from[j]] = rows[j];
    }
    return newToOld;
}

// Narrows the widest gaps of the categories by trading places between two rows that may
// trade them without bringing an artist nearer: two rows of one artist (the artist keeps
// its places), or two rows held apart from nothing. A gap of a category X, wider than
// `floor` times X's even spacing, takes a row of X from near its middle; the row that
// stood there goes where that X was. A trade is made only when every gap it leaves (the
// two halves, X's gap where its row left, the other category's gap where its row left)
// is narrower, against its own category's spacing, than the gap it mends, the widest
// one left; so the widest gap of all, so measured, never widens. The work is bounded: at
// most about n / 8 gaps are tried, each at a few places, and about 64 n places are
// looked at in all.
// `Cat` holds a category number per place: as small a type as the categories allow, so
// the looks along the playlist stay in the cache.
template <class Cat>
void narrowGaps(std::vector<std::uint32_t>& newToOld, const Artists& a, const Categories& k,
                RandomSource& random) {
    constexpr double kFloor = 4;      // gaps no wider than this many spacings are left
    constexpr int kPlacesTried = 6;   // places tried per gap, from its middle out
    constexpr int kLonePartners = 6;  // rows held apart from nothing tried per place
    const auto n = static_cast<std::int64_t>(newToOld.size());
    using Index = std::uint32_t;  // places and slots, as the table numbers its rows
    std::vector<double> spacing(k.count());
    for (std::size_t c = 0; c < k.count(); ++c)
        spacing[c] = static_cast<double>(n) / static_cast<double>(k.size[c]);
    std::vector<Cat> cat(at(n));
    for (std::int64_t p = 0; p < n; ++p) cat[at(p)] = static_cast<Cat>(k.of[at(newToOld[at(p)])]);

    struct Gap {
        double ratio;
        std::int32_t category;
        std::int64_t from, to;  // the rows of the category around it (-1 and n at the ends)
        bool operator<(const Gap& o) const { return ratio < o.ratio; }
    };
    std::priority_queue<Gap> gaps;
    const auto offer = [&](std::int32_t c, std::int64_t from, std::int64_t to) {
        const double ratio = static_cast<double>(to - from) / spacing[at(c)];
        if (ratio > kFloor && k.size[at(c)] >= 2) gaps.push({ratio, c, from, to});
    };
    {
        std::vector<std::int64_t> last(k.count(), -1);
        for (std::int64_t p = 0; p < n; ++p) {
            offer(cat[at(p)], last[at(cat[at(p)])], p);
            last[at(cat[at(p)])] = p;
        }
        for (std::size_t c = 0; c < k.count(); ++c) offer(static_cast<std::int32_t>(c), last[c], n);
    }
    if (gaps.empty()) return;

    // Per artist its rows' places, in a.rows' order (so the places of one category an
    // artist has stand together); per category the places of its rows held apart from
    // nothing; and per row its slot in the one list or the other.
    std::vector<Index> artistPlaces(a.rows.size()), slot(at(n));
    for (std::size_t j = 0; j < a.rows.size(); ++j) slot[a.rows[j]] = static_cast<Index>(j);
    std::vector<std::vector<Index>> lone(k.count());
    for (std::int64_t p = 0; p < n; ++p) {
        const auto row = at(newToOld[at(p)]);
        if (a.heldApart(row)) {
            artistPlaces[slot[row]] = static_cast<Index>(p);
        } else {
            slot[row] = static_cast<Index>(lone[at(cat[at(p)])].size());
            lone[at(cat[at(p)])].push_back(static_cast<Index>(p));
        }
    }

    // The places of category c nearest to p on either side, looked for no further than
    // `reach` places in all (-2 when not found so near).
    // Every place looked at counts against `steps`: a list of many small categories (each
    // with a wide spacing) would otherwise cost long looks for little.
    std::int64_t steps = 0;
    const std::int64_t stepBudget = 64 * n;
    const auto neighbours = [&](std::int32_t c, std::int64_t p, double reach) {
        std::int64_t before = p - 1, after = p + 1;
        const auto limit = static_cast<std::int64_t>(reach);
        while (before >= 0 && cat[at(before)] != c && p - before < limit) --before;
        steps += p - before;
        if (before >= 0 && cat[at(before)] != c)
            return std::pair<std::int64_t, std::int64_t>{-2, -2};
        while (after < n && cat[at(after)] != c && after - before < limit) ++after;
        steps += after - p;
        if (after < n && cat[at(after)] != c) return std::pair<std::int64_t, std::int64_t>{-2, -2};
        return std::pair{before, after};
    };

    const auto budget = std::max<std::int64_t>(64, n / 8);
    for (std::int64_t tried = 0; !gaps.empty() && tried < budget && steps < stepBudget; ++tried) {
        const Gap gap = gaps.top();
        gaps.pop();
        const std::int32_t x = gap.category;
        const auto ux = static_cast<std::uint32_t>(x);
        if ((gap.from >= 0 && cat[at(gap.from)] != x) || (gap.to < n && cat[at(gap.to)] != x))
            continue;  // one of its ends has moved: the gaps it left were offered then
        // A row of x may have come into it since: then what it holds now.
        std::int64_t inside = gap.from + 1;
        while (inside < gap.to && cat[at(inside)] != x) ++inside;
        steps += inside - gap.from;
        if (inside < gap.to) {
            for (std::int64_t from = gap.from, p = inside; p <= gap.to; ++p)
                if (p == gap.to || cat[at(p)] == x) {
                    offer(x, from, p);
                    from = p;
                }
            continue;
        }
        struct Trade {
            double worst = 0;
            std::int64_t here = -1, there = -1;
            std::pair<std::int64_t, std::int64_t> xAround, yAround;
        } best;
        best.worst = gap.ratio;
        const std::int64_t middle = gap.from + (gap.to - gap.from) / 2;
        for (int t = 0; t < kPlacesTried; ++t) {
            const std::int64_t here = middle + (t % 2 == 0 ? t / 2 : -(t + 1) / 2);
            if (here <= gap.from || here >= gap.to) continue;
            const double halves =
                static_cast<double>(std::max(here - gap.from, gap.to - here)) / spacing[at(x)];
            if (halves >= best.worst) break;  // the places further out halve it worse
            const auto row = at(newToOld[at(here)]);
            const bool held = a.heldApart(row);
            const auto artist = held ? at(a.of[row]) : 0;
            const auto rowsBegin = a.category.begin() + a.start[artist];
            const auto rowsEnd = a.category.begin() + a.start[artist + 1];
            const auto xRows = held ? std::find(rowsBegin, rowsEnd, ux) : rowsEnd;
            if (held ? xRows == rowsEnd : lone[at(x)].empty())
                continue;  // nothing of x to trade with
            const std::int32_t y = cat[at(here)];
            const auto yAround = neighbours(y, here, best.worst * spacing[at(y)]);
            if (yAround.first == -2) continue;
            const double yRatio =
                static_cast<double>(yAround.second - yAround.first) / spacing[at(y)];
            const double base = std::max(halves, yRatio);
            if (base >= best.worst) continue;
            const auto consider = [&](std::int64_t there) {
                const auto xAround = neighbours(x, there, best.worst * spacing[at(x)]);
                if (xAround.first == -2) return;
                // The row of x leaving `there` must not come from next to the gap's ends.
                if (xAround.first == gap.from || xAround.second == gap.to ||
                    xAround.first == gap.to || xAround.second == gap.from)
                    return;
                const double worst = std::max(
                    base, static_cast<double>(xAround.second - xAround.first) / spacing[at(x)]);
                if (worst < best.worst) best = {worst, here, there, xAround, yAround};
            };
            if (held) {
                for (auto j = xRows; j != rowsEnd && *j == ux; ++j)
                    consider(artistPlaces[at(j - a.category.begin())]);
            } else {
                for (int j = 0; j < kLonePartners; ++j)
                    consider(lone[at(x)][at(
                        drawIndex(static_cast<std::int64_t>(lone[at(x)].size()), random.next()))]);
            }
        }
        if (best.here < 0) continue;

        const std::int64_t here = best.here, there = best.there;
        const std::int32_t y = cat[at(here)];
        std::swap(newToOld[at(here)], newToOld[at(there)]);
        std::swap(cat[at(here)], cat[at(there)]);
        for (const std::int64_t p : {here, there}) {
            const auto row = at(newToOld[at(p)]);
            (a.heldApart(row) ? artistPlaces[slot[row]] : lone[at(cat[at(p)])][slot[row]]) =
                static_cast<Index>(p);
        }
        offer(x, gap.from, here);
        offer(x, here, gap.to);
        offer(x, best.xAround.first, best.xAround.second);
        offer(y, best.yAround.first, best.yAround.second);
    }
}

// The order of the rows given their artists and their categories as numbered above.
SpreadOrder orderOf(const std::vector<std::string_view>& artists, const Categories& k,
                    RandomSource& random) {
    const auto n = static_cast<std::int64_t>(artists.size());
    const Artists a = groupArtists(artists, k);
    const SpreadBound bound = boundOf(n, a);
    Grid g;
    g.n = n;
    g.d = bound.distance >= 1 ? bound.distance : n;  // no artist twice: one row per column
    g.q = n / g.d;
    g.s = n % g.d;

    const Fill f = fillOrder(a, k, g, random);
    const std::vector<std::uint32_t> cellRow = dealRows(f, g, k.count(), random);
    const std::vector<std::int64_t> columnPlace = placeColumns(f, g, k.count(), random);
    std::vector<std::uint32_t> placeOfCell(at(n));
    for (std::int64_t c = 0, cell = 0; c < g.d; ++c)
        for (std::int64_t r = 0; r < g.height(c); ++r, ++cell)
            placeOfCell[at(cell)] =
                static_cast<std::uint32_t>(cellRow[at(cell)] * g.d + columnPlace[at(c)]);
    std::vector<std::uint32_t> order = placeRows(a, f, std::move(placeOfCell), random);
    if (k.count() <= 0x10000)
        narrowGaps<std::uint16_t>(order, a, k, random);
    else
        narrowGaps<std::int32_t>(order, a, k, random);
    return {{order.begin(), order.end()}, bound};
}

}  // namespace

SpreadBound spreadBound(const std::vector<std::string_view>& artists) {
    return boundOf(static_cast<std::int64_t>(artists.size()), groupArtists(artists, Categories{}));
}

SpreadOrder spreadOrder(const std::vector<std::string_view>& artists,
                        const std::vector<std::string_view>& categories, RandomSource& random) {
    if (artists.empty() || categories.size() != artists.size()) return {};
    return orderOf(artists, numberCategories(categories), random);
}

SpreadOrder spreadOrder(const std::vector<std::string_view>& artists,
                        const std::vector<std::uint32_t>& categories, RandomSource& random) {
    if (artists.empty() || categories.size() != artists.size()) return {};
    return orderOf(artists, numberCategories(categories), random);
}

}  // namespace kelvor
