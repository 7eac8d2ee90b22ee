#include "playlist/Spread.h"

#include <algorithm>
#include <limits>
#include <optional>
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
// category are spread evenly over the places of a round; and walking the places in
// playlist order, each place takes, of its artist's rows left, one of the category most
// overdue against an even spacing.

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

// Categories as numbers 0 .. count - 1, in the order they first come, and the rows
// of each.
struct Categories {
    std::vector<std::int64_t> of;    // per row
    std::vector<std::int64_t> size;  // per category
    std::size_t count() const { return size.size(); }
};

Categories numberCategories(const std::vector<std::string_view>& categories) {
    Categories k;
    k.of = twinGroups(categories);
    for (std::size_t i = 0; i < categories.size(); ++i) {
        std::int64_t& number = k.of[i];
        if (at(number) == i) {
            number = static_cast<std::int64_t>(k.size.size());
            k.size.push_back(0);
        } else {
            number = k.of[at(number)];
        }
        ++k.size[at(number)];
    }
    return k;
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
    std::vector<std::int64_t> count(categoryCount, 0);
    const auto unitSize = [&](std::int64_t u) { return u < 0 ? std::int64_t{1} : a.rowsOf(at(u)); };
    const auto unitCategory = [&](std::int64_t u) -> std::int64_t {
        if (u < 0) return k.of[at(-1 - u)];
        std::int64_t best = -1;
        for (std::int64_t j = a.start[at(u)]; j < a.start[at(u) + 1]; ++j) {
            const std::int64_t c = k.of[at(a.rows[at(j)])];
            if (++count[at(c)] > (best < 0 ? 0 : count[at(best)])) best = c;
        }
        for (std::int64_t j = a.start[at(u)]; j < a.start[at(u) + 1]; ++j)
            count[at(k.of[at(a.rows[at(j)])])] = 0;
        return best;
    };

    std::vector<std::int64_t> first, middle, last;
    for (std::size_t artist = 0; artist < a.count(); ++artist) {
        const std::int64_t c = a.rowsOf(artist);
        if (c < 2) continue;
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
    std::vector<std::int64_t> categoryOfUnit;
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
std::vector<std::int64_t> dealRows(const Fill& f, const Grid& g, std::size_t categoryCount,
                                   RandomSource& random) {
    std::vector<std::int64_t> cellRow(at(g.n));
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
        std::optional<std::size_t> top, foot;
        if (v < f.end.size() && f.begin(v) < from) {
            top = addPart(0, crossRow - 1);
            addRun(*top, from, std::min(f.end[v], to) - from);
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
            addRun(*foot, f.begin(v), here);
        }
        for (std::size_t i = 0; i < parts.size(); ++i) {
            parts[i].step =
                static_cast<double>(parts[i].hi - parts[i].lo) / static_cast<double>(parts[i].left);
            if (i != top && i != foot) queue.push({parts[i].due(), i});
        }

        // Row by row, the part whose next row is due first; a crossing part whose rows
        // left just fill its rows left goes now. There is always one to take: the counts
        // fit the rows, and the two crossing parts cannot both be pressed at once.
        for (std::int64_t r = 0; r < h; ++r) {
            const auto open = [&](const std::optional<std::size_t>& i) {
                return i && parts[*i].left > 0 && r >= parts[*i].lo && r < parts[*i].hi;
            };
            std::optional<std::size_t> pick;
            for (const auto& i : {top, foot})
                if (open(i) && parts[*i].left == parts[*i].hi - r) pick = i;
            if (!pick) {
                double best = 0;
                if (!queue.empty()) std::tie(best, pick) = queue.top();
                for (const auto& i : {top, foot})
                    if (open(i) && (!pick || parts[*i].due() < best)) {
                        pick = i;
                        best = parts[*i].due();
                    }
            }
            Part& p = parts[*pick];
            const bool queued = pick != top && pick != foot;
            if (queued) queue.pop();
            cellRow[at(cells[at(p.first + p.taken)])] = r;
            --p.left;
            ++p.taken;
            if (queued && p.left > 0) queue.push({p.due(), *pick});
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

// Each unit's rows to its places. Walking the places in playlist order, a place takes,
// of its unit's rows left, one of the category whose next row is due first: due by an
// even spacing over the playlist (n / k apart from a drawn start), or by an even spread
// over the unit's own places, whichever is sooner, so that no unit is left with rows of
// one category for its last places. Rows and places are held as 32-bit numbers here, as
// the table numbers its rows: the walk jumps from unit to unit, and half the memory is
// half the cache misses.
std::vector<std::int64_t> placeRows(const Artists& a, const Categories& k, const Fill& f,
                                    std::vector<std::uint32_t> places, RandomSource& random) {
    using Index = std::uint32_t;
    const auto n = static_cast<std::int64_t>(places.size());
    const auto index = [](auto i) { return static_cast<Index>(i); };
    // The rows unit by unit, by category within a unit, in a drawn order within that: two
    // counting sorts of the rows in a drawn order.
    std::vector<Index> unitOfRow(at(n));
    for (std::size_t w = 0; w < f.unit.size(); ++w) {
        const std::int64_t u = f.unit[w];
        if (u < 0) {
            unitOfRow[at(-1 - u)] = index(w);
            continue;
        }
        for (std::int64_t j = a.start[at(u)]; j < a.start[at(u) + 1]; ++j)
            unitOfRow[at(a.rows[at(j)])] = index(w);
    }
    std::vector<Index> drawn(at(n)), pool(at(n));
    for (std::int64_t i = 0; i < n; ++i) drawn[at(i)] = index(i);
    shuffle(drawn, random);
    std::vector<std::int64_t> next(k.count() + 1, 0);
    for (std::size_t c = 0; c < k.count(); ++c) next[c + 1] = next[c] + k.size[c];
    for (const Index row : drawn) pool[at(next[at(k.of[at(row)])]++)] = row;
    next.resize(f.end.size());
    for (std::size_t w = 0; w < f.end.size(); ++w) next[w] = f.begin(w);
    for (const Index row : pool) drawn[at(next[at(unitOfRow[at(row)])]++)] = row;
    pool.swap(drawn);
    drawn = std::vector<Index>();

    // Per unit its places in playlist order (the same stretch as its rows in `pool`), and
    // per place its unit, which `unitOfRow` no longer needs to be.
    std::vector<Index>& unitOfPlace = unitOfRow;
    for (std::size_t w = 0; w < f.end.size(); ++w) {
        std::sort(places.begin() + f.begin(w), places.begin() + f.end[w]);
        for (std::int64_t cell = f.begin(w); cell < f.end[w]; ++cell)
            unitOfPlace[at(places[at(cell)])] = index(w);
    }

    // Per unit its categories, those with rows left first.
    struct Group {
        Index category = 0;
        Index next = 0;  // its next row, at pool[next]
        Index left = 0;  // its rows not placed yet
        Index placed = 0;
        double spreadDue = 0;  // the place its next row takes when spread evenly in the unit
        double phase = 0;
    };
    std::vector<Group> groups;
    std::vector<Index> groupStart(f.end.size()), groupsLeft(f.end.size());
    const auto setSpreadDue = [&](Group& gr, std::size_t w) {
        const std::int64_t size = f.size(w);
        const auto i = static_cast<std::int64_t>((static_cast<double>(gr.placed) + gr.phase) *
                                                 static_cast<double>(size) /
                                                 static_cast<double>(gr.left + gr.placed));
        gr.spreadDue = static_cast<double>(places[at(f.begin(w) + std::min(i, size - 1))]);
    };
    for (std::size_t w = 0; w < f.end.size(); ++w) {
        groupStart[w] = index(groups.size());
        for (std::int64_t j = f.begin(w); j < f.end[w]; ++j) {
            const auto c = index(k.of[at(pool[at(j)])]);
            if (j == f.begin(w) || groups.back().category != c)
                groups.push_back({c, index(j), 0, 0, 0, random.next()});
            ++groups.back().left;
        }
        groupsLeft[w] = index(groups.size()) - groupStart[w];
        for (auto gi = at(groupStart[w]); gi < groups.size(); ++gi) setSpreadDue(groups[gi], w);
    }

    std::vector<double> due(k.count()), spacing(k.count());
    for (std::size_t c = 0; c < k.count(); ++c) {
        spacing[c] = static_cast<double>(n) / static_cast<double>(k.size[c]);
        due[c] = random.next() * spacing[c];
    }
    std::vector<std::int64_t> newToOld(at(n));
    constexpr std::int64_t kAhead = 8;  // the walk's next units are fetched this far ahead
    for (std::int64_t p = 0; p < n; ++p) {
        if (p + kAhead < n) {
            const auto ahead = at(unitOfPlace[at(p + kAhead)]);
            __builtin_prefetch(&groupStart[ahead]);
            __builtin_prefetch(&groupsLeft[ahead]);
            if (p + kAhead / 2 < n) {
                const auto soon = at(unitOfPlace[at(p + kAhead / 2)]);
                __builtin_prefetch(&groups[at(groupStart[soon])]);
            }
        }
        const auto w = at(unitOfPlace[at(p)]);
        const auto begin = at(groupStart[w]), end = begin + at(groupsLeft[w]);
        std::size_t best = begin;
        double bestDue = std::numeric_limits<double>::infinity();
        for (std::size_t gi = begin; gi < end; ++gi) {
            const Group& gr = groups[gi];
            const double when = std::min(due[at(gr.category)], gr.spreadDue);
            if (when < bestDue) {
                best = gi;
                bestDue = when;
            }
        }
        Group& gr = groups[best];
        newToOld[at(p)] = pool[at(gr.next++)];
        due[at(gr.category)] += spacing[at(gr.category)];
        ++gr.placed;
        if (--gr.left == 0)
            std::swap(gr, groups[begin + at(--groupsLeft[w])]);
        else
            setSpreadDue(gr, w);
    }
    return newToOld;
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
    const Categories k = numberCategories(categories);
    Grid g;
    g.n = n;
    g.d = bound.distance >= 1 ? bound.distance : n;  // no artist twice: one row per column
    g.q = n / g.d;
    g.s = n % g.d;

    const Fill f = fillOrder(a, k, g, random);
    const std::vector<std::int64_t> cellRow = dealRows(f, g, k.count(), random);
    const std::vector<std::int64_t> columnPlace = placeColumns(f, g, k.count(), random);
    std::vector<std::uint32_t> placeOfCell(at(n));
    for (std::int64_t c = 0, cell = 0; c < g.d; ++c)
        for (std::int64_t r = 0; r < g.height(c); ++r, ++cell)
            placeOfCell[at(cell)] =
                static_cast<std::uint32_t>(cellRow[at(cell)] * g.d + columnPlace[at(c)]);
    return {placeRows(a, k, f, std::move(placeOfCell), random), bound};
}

}  // namespace kelvor
