#include <algorithm>
#include <functional>
#include <limits>
#include <queue>
#include <tuple>

#include "playlist/SpreadOrder.h"

namespace kelvor::spread {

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
// crosses into the next column keeps its part here at rows r and below and its part
// there above r - 1 (Claim 4; r shared out as its rows are).
namespace {

// The deal of one column at a time: its parts (the unit crossing in from the column
// before, one part per category of the units wholly inside, the unit crossing out),
// each with the cells it deals and the rows it may take, then its rows dealt to them.
class ColumnDeal {
  public:
    ColumnDeal(std::size_t categoryCount, RandomSource& random)
        : partOf_(categoryCount, -1), random_(random) {}

    // The parts of the column of height h starting at cell `from`. `w` is the first unit
    // that ends past the column's start, `r` the row the unit crossing into this column
    // was cut at (Claim 4); both move on to the next column's.
    void gather(const Fill& f, std::int64_t from, std::int64_t h, std::size_t& w, std::int64_t& r) {
        const std::int64_t to = from + h;
        while (w < f.end.size() && f.end[w] <= from) ++w;
        parts_.clear();
        cells_.clear();
        inner_.clear();
        std::size_t v = w;
        top_ = foot_ = kNoPart;
        if (v < f.end.size() && f.begin(v) < from) {
            top_ = addPart(0, r - 1);
            addRun(top_, from, std::min(f.end[v], to) - from);
            ++v;
        }
        for (; v < f.end.size() && f.end[v] <= to; ++v) {
            std::int64_t& part = partOf_[at(f.category[v])];
            if (part < 0) {
                part = static_cast<std::int64_t>(addPart(0, h));
                partCategories_.push_back(f.category[v]);
            }
            const auto size = static_cast<double>(f.size(v));
            const double phase = random_.next();
            for (std::int64_t cell = f.begin(v); cell < f.end[v]; ++cell)
                inner_.emplace_back(part, (static_cast<double>(cell - f.begin(v)) + phase) / size,
                                    cell);
        }
        for (const std::int64_t k : partCategories_) partOf_[at(k)] = -1;
        partCategories_.clear();
        std::sort(inner_.begin(), inner_.end());
        for (const auto& [part, key, cell] : inner_) {
            if (parts_[at(part)].left++ == 0)
                parts_[at(part)].first = static_cast<std::int64_t>(cells_.size());
            cells_.push_back(cell);
        }
        if (v < f.end.size() && f.begin(v) < to) {
            const std::int64_t here = to - f.begin(v), there = f.end[v] - to;
            r = std::clamp((h * there + (here + there) / 2) / (here + there), there + 1, h - here);
            foot_ = addPart(r, h);
            addRun(foot_, f.begin(v), here);
        }
        for (std::size_t i = 0; i < parts_.size(); ++i) {
            parts_[i].step = static_cast<double>(parts_[i].hi - parts_[i].lo) /
                             static_cast<double>(parts_[i].left);
            if (i != top_ && i != foot_) queue_.push({parts_[i].due(), i});
        }
    }

    // Row by row, the part whose next row is due first; a crossing part whose rows left
    // just fill its rows left goes now. There is always one to take: the counts fit the
    // rows, and the two crossing parts cannot both be pressed at once.
    void deal(std::int64_t h, std::vector<std::uint32_t>& cellRow) {
        const std::size_t crossing[2] = {top_, foot_};
        for (std::int64_t row = 0; row < h; ++row) {
            const auto open = [&](std::size_t i) {
                return i != kNoPart && parts_[i].left > 0 && row >= parts_[i].lo &&
                       row < parts_[i].hi;
            };
            std::size_t pick = kNoPart;
            for (const std::size_t i : crossing)
                if (open(i) && parts_[i].left == parts_[i].hi - row) pick = i;
            if (pick == kNoPart) {
                double best = 0;
                if (!queue_.empty()) std::tie(best, pick) = queue_.top();
                for (const std::size_t i : crossing)
                    if (open(i) && (pick == kNoPart || parts_[i].due() < best)) {
                        pick = i;
                        best = parts_[i].due();
                    }
            }
            Part& p = parts_[pick];
            const bool queued = pick != top_ && pick != foot_;
            if (queued) queue_.pop();
            cellRow[at(cells_[at(p.first + p.taken)])] = static_cast<std::uint32_t>(row);
            --p.left;
            ++p.taken;
            if (queued && p.left > 0) queue_.push({p.due(), pick});
        }
    }

  private:
    static constexpr std::size_t kNoPart = std::numeric_limits<std::size_t>::max();

    struct Part {
        std::int64_t first = 0;       // its cells at cells_[first ...], in the order they take rows
        std::int64_t left = 0;        // its cells without a row yet
        std::int64_t lo = 0, hi = 0;  // the rows it may take
        double phase = 0, step = 0;   // its next row is due at lo + (taken + phase) * step
        std::int64_t taken = 0;
        double due() const {
            return static_cast<double>(lo) + (static_cast<double>(taken) + phase) * step;
        }
    };

    std::size_t addPart(std::int64_t lo, std::int64_t hi) {
        parts_.push_back({0, 0, lo, hi, random_.next(), 0, 0});
        return parts_.size() - 1;
    }

    void addRun(std::size_t part, std::int64_t begin, std::int64_t count) {
        parts_[part].first = static_cast<std::int64_t>(cells_.size());
        parts_[part].left = count;
        for (std::int64_t cell = begin; cell < begin + count; ++cell) cells_.push_back(cell);
    }

    std::vector<Part> parts_;
    std::vector<std::int64_t> cells_;
    std::vector<std::tuple<std::int64_t, double, std::int64_t>> inner_;  // part, key, cell
    std::vector<std::int64_t> partOf_, partCategories_;
    using Due = std::pair<double, std::size_t>;
    std::priority_queue<Due, std::vector<Due>, std::greater<>> queue_;
    std::size_t top_ = kNoPart, foot_ = kNoPart;  // the crossing parts
    RandomSource& random_;
};

}  // namespace

std::vector<std::uint32_t> dealRows(const Fill& f, const Grid& g, std::size_t categoryCount,
                                    RandomSource& random) {
    std::vector<std::uint32_t> cellRow(at(g.n));
    ColumnDeal column(categoryCount, random);
    std::size_t w = 0;   // the first unit that ends past the column's start
    std::int64_t r = 0;  // Claim 4: the row the unit crossing into this column is cut at
    for (std::int64_t c = 0, from = 0; c < g.d; from += g.height(c), ++c) {
        column.gather(f, from, g.height(c), w, r);
        column.deal(g.height(c), cellRow);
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

}  // namespace kelvor::spread
