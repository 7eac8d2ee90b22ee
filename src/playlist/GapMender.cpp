#include <algorithm>
#include <queue>
#include <utility>

#include "playlist/SpreadOrder.h"

namespace kelvor::spread {
namespace {

// Narrows the widest gaps of the categories by trading places between two rows that may
// trade them without bringing an artist nearer: two rows of one artist (the artist keeps
// its places, Claim 6), or two rows held apart from nothing. A gap of a category X,
// wider than kFloor times X's even spacing, takes a row of X from near its middle; the
// row that stood there goes where that X was. A trade is made only when every gap it
// leaves (the two halves, X's gap where its row left, the other category's gap where its
// row left) is narrower, against its own category's spacing, than the gap it mends, the
// widest one left; so the widest gap of all, so measured, never widens. The work is
// bounded: at most about n / 8 gaps are tried, each at a few places, and about 64 n
// places are looked at in all.
// `Cat` holds a category number per place: as small a type as the categories allow, so
// the looks along the playlist stay in the cache (BM_SpreadOrderManyCategories).
template <class Cat>
class GapMender {
  public:
    GapMender(std::vector<std::uint32_t>& newToOld, const Artists& a, const Categories& k,
              RandomSource& random)
        : newToOld_(newToOld),
          a_(a),
          k_(k),
          random_(random),
          n_(static_cast<std::int64_t>(newToOld.size())),
          spacing_(k.count()),
          cat_(at(n_)) {
        for (std::size_t c = 0; c < k.count(); ++c)
            spacing_[c] = static_cast<double>(n_) / static_cast<double>(k.size[c]);
        for (std::int64_t p = 0; p < n_; ++p)
            cat_[at(p)] = static_cast<Cat>(k.of[at(newToOld[at(p)])]);
    }

    void run() {
        offerAll();
        if (gaps_.empty()) return;
        indexPlaces();
        const auto budget = std::max<std::int64_t>(64, n_ / 8);
        for (std::int64_t tried = 0; !gaps_.empty() && tried < budget && steps_ < 64 * n_;
             ++tried) {
            const Gap gap = gaps_.top();
            gaps_.pop();
            if (!stillOpen(gap)) continue;
            const Trade best = bestTrade(gap);
            if (best.here >= 0) make(gap, best);
        }
    }

  private:
    static constexpr double kFloor = 4;      // gaps no wider than this many spacings are left
    static constexpr int kPlacesTried = 6;   // places tried per gap, from its middle out
    static constexpr int kLonePartners = 6;  // rows held apart from nothing tried per place
    using Index = std::uint32_t;             // places and slots, as the table numbers its rows
    using Around = std::pair<std::int64_t, std::int64_t>;

    struct Gap {
        double ratio;
        std::int32_t category;
        std::int64_t from, to;  // the rows of the category around it (-1 and n at the ends)
        bool operator<(const Gap& o) const { return ratio < o.ratio; }
    };
    struct Trade {
        double worst = 0;
        std::int64_t here = -1, there = -1;
        Around xAround, yAround;
    };

    void offer(std::int32_t c, std::int64_t from, std::int64_t to) {
        const double ratio = static_cast<double>(to - from) / spacing_[at(c)];
        if (ratio > kFloor && k_.size[at(c)] >= 2) gaps_.push({ratio, c, from, to});
    }

    void offerAll() {
        std::vector<std::int64_t> last(k_.count(), -1);
        for (std::int64_t p = 0; p < n_; ++p) {
            offer(cat_[at(p)], last[at(cat_[at(p)])], p);
            last[at(cat_[at(p)])] = p;
        }
        for (std::size_t c = 0; c < k_.count(); ++c)
            offer(static_cast<std::int32_t>(c), last[c], n_);
    }

    // Per artist its rows' places, in a.rows' order (so the places of one category an
    // artist has stand together); per category the places of its rows held apart from
    // nothing; and per row its slot in the one list or the other.
    void indexPlaces() {
        artistPlaces_.resize(a_.rows.size());
        slot_.resize(at(n_));
        for (std::size_t j = 0; j < a_.rows.size(); ++j) slot_[a_.rows[j]] = static_cast<Index>(j);
        lone_.resize(k_.count());
        for (std::int64_t p = 0; p < n_; ++p) {
            const auto row = at(newToOld_[at(p)]);
            if (a_.heldApart(row)) {
                artistPlaces_[slot_[row]] = static_cast<Index>(p);
            } else {
                slot_[row] = static_cast<Index>(lone_[at(cat_[at(p)])].size());
                lone_[at(cat_[at(p)])].push_back(static_cast<Index>(p));
            }
        }
    }

    // The places of category c nearest to p on either side, looked for no further than
    // `reach` places in all (-2 when not found so near). Every place looked at counts
    // against steps_: a list of many small categories (each with a wide spacing) would
    // otherwise cost long looks for little.
    Around neighbours(std::int32_t c, std::int64_t p, double reach) {
        std::int64_t before = p - 1, after = p + 1;
        const auto limit = static_cast<std::int64_t>(reach);
        while (before >= 0 && cat_[at(before)] != c && p - before < limit) --before;
        steps_ += p - before;
        if (before >= 0 && cat_[at(before)] != c) return {-2, -2};
        while (after < n_ && cat_[at(after)] != c && after - before < limit) ++after;
        steps_ += after - p;
        if (after < n_ && cat_[at(after)] != c) return {-2, -2};
        return {before, after};
    }

    // Whether the gap is as it was offered: both ends still of its category and nothing of
    // it inside. A gap that a row of its category has come into is offered again as the
    // gaps it holds now; one whose end has moved was offered again then.
    bool stillOpen(const Gap& gap) {
        const std::int32_t x = gap.category;
        if ((gap.from >= 0 && cat_[at(gap.from)] != x) || (gap.to < n_ && cat_[at(gap.to)] != x))
            return false;
        std::int64_t inside = gap.from + 1;
        while (inside < gap.to && cat_[at(inside)] != x) ++inside;
        steps_ += inside - gap.from;
        if (inside == gap.to) return true;
        for (std::int64_t from = gap.from, p = inside; p <= gap.to; ++p)
            if (p == gap.to || cat_[at(p)] == x) {
                offer(x, from, p);
                from = p;
            }
        return false;
    }

    // The trade that leaves the narrowest worst gap, tried at the places nearest the gap's
    // middle; here = -1 when none leaves every gap narrower than this one.
    Trade bestTrade(const Gap& gap) {
        const std::int32_t x = gap.category;
        const auto ux = static_cast<std::uint32_t>(x);
        Trade best;
        best.worst = gap.ratio;
        const std::int64_t middle = gap.from + (gap.to - gap.from) / 2;
        for (int t = 0; t < kPlacesTried; ++t) {
            const std::int64_t here = middle + (t % 2 == 0 ? t / 2 : -(t + 1) / 2);
            if (here <= gap.from || here >= gap.to) continue;
            const double halves =
                static_cast<double>(std::max(here - gap.from, gap.to - here)) / spacing_[at(x)];
            if (halves >= best.worst) break;  // the places further out halve it worse
            const auto row = at(newToOld_[at(here)]);
            const bool held = a_.heldApart(row);
            const auto artist = held ? at(a_.of[row]) : 0;
            const auto rowsBegin = a_.category.begin() + a_.start[artist];
            const auto rowsEnd = a_.category.begin() + a_.start[artist + 1];
            const auto xRows = held ? std::find(rowsBegin, rowsEnd, ux) : rowsEnd;
            if (held ? xRows == rowsEnd : lone_[at(x)].empty())
                continue;  // nothing of x to trade with
            const std::int32_t y = cat_[at(here)];
            const Around yAround = neighbours(y, here, best.worst * spacing_[at(y)]);
            if (yAround.first == -2) continue;
            const double yRatio =
                static_cast<double>(yAround.second - yAround.first) / spacing_[at(y)];
            const double base = std::max(halves, yRatio);
            if (base >= best.worst) continue;
            const auto consider = [&](std::int64_t there) {
                const Around xAround = neighbours(x, there, best.worst * spacing_[at(x)]);
                if (xAround.first == -2) return;
                // The row of x leaving `there` must not come from next to the gap's ends.
                if (xAround.first == gap.from || xAround.second == gap.to ||
                    xAround.first == gap.to || xAround.second == gap.from)
                    return;
                const double worst = std::max(
                    base, static_cast<double>(xAround.second - xAround.first) / spacing_[at(x)]);
                if (worst < best.worst) best = {worst, here, there, xAround, yAround};
            };
            if (held) {
                for (auto j = xRows; j != rowsEnd && *j == ux; ++j)
                    consider(artistPlaces_[at(j - a_.category.begin())]);
            } else {
                const std::vector<Index>& partners = lone_[at(x)];
                for (int j = 0; j < kLonePartners; ++j)
                    consider(partners[at(
                        drawIndex(static_cast<std::int64_t>(partners.size()), random_.next()))]);
            }
        }
        return best;
    }

    // The two rows trade places, and the gaps the trade leaves are offered.
    void make(const Gap& gap, const Trade& best) {
        const std::int32_t x = gap.category;
        const std::int64_t here = best.here, there = best.there;
        const std::int32_t y = cat_[at(here)];
        std::swap(newToOld_[at(here)], newToOld_[at(there)]);
        std::swap(cat_[at(here)], cat_[at(there)]);
        for (const std::int64_t p : {here, there}) {
            const auto row = at(newToOld_[at(p)]);
            (a_.heldApart(row) ? artistPlaces_[slot_[row]] : lone_[at(cat_[at(p)])][slot_[row]]) =
                static_cast<Index>(p);
        }
        offer(x, gap.from, here);
        offer(x, here, gap.to);
        offer(x, best.xAround.first, best.xAround.second);
        offer(y, best.yAround.first, best.yAround.second);
    }

    std::vector<std::uint32_t>& newToOld_;
    const Artists& a_;
    const Categories& k_;
    RandomSource& random_;
    const std::int64_t n_;
    std::vector<double> spacing_;  // per category: n over its rows
    std::vector<Cat> cat_;         // per place: its row's category
    std::priority_queue<Gap> gaps_;
    std::vector<Index> artistPlaces_, slot_;
    std::vector<std::vector<Index>> lone_;
    std::int64_t steps_ = 0;  // places looked at
};

}  // namespace

void mendGaps(std::vector<std::uint32_t>& newToOld, const Artists& a, const Categories& k,
              RandomSource& random) {
    if (k.count() <= 0x10000)
        GapMender<std::uint16_t>(newToOld, a, k, random).run();
    else
        GapMender<std::int32_t>(newToOld, a, k, random).run();
}

}  // namespace kelvor::spread
