#include <algorithm>
#include <queue>
#include <utility>

#include "playlist/SpreadOrder.h"

namespace kelvor::spread {
namespace {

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

}  // namespace

void mendGaps(std::vector<std::uint32_t>& newToOld, const Artists& a, const Categories& k,
              RandomSource& random) {
    if (k.count() <= 0x10000)
        narrowGaps<std::uint16_t>(newToOld, a, k, random);
    else
        narrowGaps<std::int32_t>(newToOld, a, k, random);
}

}  // namespace kelvor::spread
