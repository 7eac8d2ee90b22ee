#include <algorithm>

#include "playlist/SpreadOrder.h"

namespace kelvor::spread {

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

}  // namespace kelvor::spread
