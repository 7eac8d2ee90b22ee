#include <algorithm>
#include <span>

#include "playlist/SpreadOrder.h"

namespace kelvor::spread {
namespace {

using Index = std::uint32_t;  // rows and places, as the table numbers its rows

// The rows of one unit to its places (Claim 6 leaves the choice free): each category's
// rows spread evenly over the places from a drawn start, so the unit puts no category's
// rows together. The buffers are kept from one unit to the next.
class UnitPlacer {
  public:
    explicit UnitPlacer(RandomSource& random) : random_(random) {}

    // `rows`: the unit's rows, standing by category (`category` beside them); `places`:
    // its places in ascending order. Writes newToOld[place] for each.
    void place(std::span<const Index> rows, const std::uint32_t* category,
               std::span<const Index> places, std::vector<Index>& newToOld) {
        byGroup_.assign(rows.begin(), rows.end());
        const std::size_t size = byGroup_.size();
        groupEnd_.assign(1, 0);
        for (std::size_t i = 1; i < size; ++i)
            if (category[i] != category[i - 1]) groupEnd_.push_back(i);
        groupEnd_.push_back(size);
        if (groupEnd_.size() == 2) {
            shuffleRange(0, size);
            for (std::size_t j = 0; j < size; ++j) newToOld[places[j]] = byGroup_[j];
            return;
        }
        keyByGroup();
        sortByKey();
        for (std::size_t j = 0; j < size; ++j) newToOld[places[j]] = rows_[j];
    }

  private:
    void shuffleRange(std::size_t begin, std::size_t count) {
        for (std::size_t i = count; i > 1; --i)
            std::swap(
                byGroup_[begin + i - 1],
                byGroup_[begin + at(drawIndex(static_cast<std::int64_t>(i), random_.next()))]);
    }

    // Each category's rows in a drawn order, its i-th of `count` wanting to stand at
    // (i + phase) / count of the way (phase drawn per category), and the place that is.
    void keyByGroup() {
        const std::size_t size = byGroup_.size();
        slot_.resize(size);
        key_.resize(size);
        slotCount_.assign(size + 1, 0);
        for (std::size_t g = 0; g + 1 < groupEnd_.size(); ++g) {
            const std::size_t begin = groupEnd_[g], count = groupEnd_[g + 1] - begin;
            shuffleRange(begin, count);
            const double phase = random_.next();
            for (std::size_t i = 0; i < count; ++i) {
                key_[begin + i] = (static_cast<double>(i) + phase) / static_cast<double>(count);
                const std::size_t wanted =
                    std::min(size - 1,
                             static_cast<std::size_t>(key_[begin + i] * static_cast<double>(size)));
                slot_[begin + i] = static_cast<Index>(wanted);
                ++slotCount_[wanted + 1];
            }
        }
    }

    // The rows in the order of their keys: a counting sort by the place each wants, then
    // an insertion sort for the few that want one place.
    void sortByKey() {
        const std::size_t size = byGroup_.size();
        rows_.resize(size);
        placedKey_.resize(size);
        for (std::size_t i = 0; i < size; ++i) slotCount_[i + 1] += slotCount_[i];
        for (std::size_t i = 0; i < size; ++i) {
            const std::size_t to = slotCount_[slot_[i]]++;
            rows_[to] = byGroup_[i];
            placedKey_[to] = key_[i];
        }
        for (std::size_t i = 1; i < size; ++i)
            for (std::size_t j = i; j > 0 && placedKey_[j] < placedKey_[j - 1]; --j) {
                std::swap(placedKey_[j], placedKey_[j - 1]);
                std::swap(rows_[j], rows_[j - 1]);
            }
    }

    RandomSource& random_;
    std::vector<std::size_t> groupEnd_;         // per category of the unit, where its rows end
    std::vector<Index> byGroup_, rows_, slot_;  // the unit's rows by category; by place
    std::vector<double> key_, placedKey_;       // where each wants to stand, 0 to 1
    std::vector<std::size_t> slotCount_;
};

}  // namespace

std::vector<std::uint32_t> placeRows(const Artists& a, const Fill& f,
                                     std::vector<std::uint32_t> places, RandomSource& random) {
    std::vector<Index> newToOld(places.size());
    UnitPlacer placer(random);
    for (std::size_t w = 0; w < f.end.size(); ++w) {
        const auto from = places.begin() + f.begin(w), to = places.begin() + f.end[w];
        const std::int64_t u = f.unit[w];
        // The units come in a drawn order, so each one's rows lie apart from the last
        // one's: those of a unit a little further on are fetched while this one is placed
        // (BM_SpreadOrder).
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
        const auto begin = at(a.start[at(u)]), end = at(a.start[at(u) + 1]);
        placer.place(std::span<const Index>(a.rows.data() + begin, end - begin),
                     a.category.data() + begin, std::span<const Index>(&*from, at(to - from)),
                     newToOld);
    }
    return newToOld;
}

}  // namespace kelvor::spread
