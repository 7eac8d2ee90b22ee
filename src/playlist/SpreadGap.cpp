#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <queue>
#include <utility>
#include <vector>

#include "playlist/SpreadOrder.h"

// The order for a gap below the most the list allows (spreadOrder with a gap): the
// rows are laid place by place, each place to the category whose next row is most due
// (its rows aimed at even spacing from a drawn phase), within the rule that an artist's
// rows stand `gap` apart, and an artist whose remaining rows would no longer fit
// before the end goes first.

namespace kelvor::spread {

namespace {

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::min() / 2;

// The rows of one artist in one category: a[rows[begin .. end]].
struct Group {
    std::int32_t artist;
    std::int64_t next, end;
};

}  // namespace

std::optional<std::vector<std::uint32_t>> gapOrder(const Artists& a, const Categories& k,
                                                   std::int64_t gap, RandomSource& random) {
    const auto n = static_cast<std::int64_t>(a.of.size());
    const std::size_t categories = k.count();
    // Per category, the rows held apart from nothing and the groups of the artists.
    std::vector<std::vector<std::uint32_t>> singles(categories);
    for (std::int64_t row = 0; row < n; ++row)
        if (!a.heldApart(at(row)))
            singles[k.of[at(row)]].push_back(static_cast<std::uint32_t>(row));
    for (auto& rows : singles) shuffle(rows, random);
    std::vector<Group> groups;
    std::vector<std::vector<std::size_t>> groupsIn(categories), groupsOf(a.count());
    for (std::size_t artist = 0; artist < a.count(); ++artist) {
        if (a.rowsOf(artist) < 2) continue;
        for (std::int64_t j = a.start[artist]; j < a.start[artist + 1];) {
            std::int64_t end = j;
            while (end < a.start[artist + 1] && a.category[at(end)] == a.category[at(j)]) ++end;
            groupsIn[a.category[at(j)]].push_back(groups.size());
            groupsOf[artist].push_back(groups.size());
            groups.push_back({static_cast<std::int32_t>(artist), j, end});
            j = end;
        }
    }
    for (auto& list : groupsIn) shuffle(list, random);
    std::vector<std::int64_t> remaining(a.count()), last(a.count(), kNever);
    for (std::size_t artist = 0; artist < a.count(); ++artist) remaining[artist] = a.rowsOf(artist);
    // The last place where an artist's next row can go with the rest still `gap` apart.
    const auto latest = [&](std::size_t artist) { return n - 1 - (remaining[artist] - 1) * gap; };
    using Due = std::pair<std::int64_t, std::size_t>;
    std::priority_queue<Due, std::vector<Due>, std::greater<>> pressed;
    for (std::size_t artist = 0; artist < a.count(); ++artist)
        if (remaining[artist] >= 2) pressed.push({latest(artist), artist});

    std::vector<double> phase(categories);
    for (double& u : phase) u = static_cast<double>(drawIndex(1 << 20, random.next())) / (1 << 20);
    std::vector<std::int64_t> placed(categories, 0);
    const auto due = [&](std::size_t c) {
        return (static_cast<double>(placed[c]) + phase[c]) * static_cast<double>(n) /
               static_cast<double>(k.size[c]);
    };
    std::vector<std::size_t> byDue(categories);

    std::vector<std::uint32_t> order;
    order.reserve(at(n));
    const auto take = [&](std::size_t g, std::int64_t p) {
        Group& group = groups[g];
        order.push_back(a.rows[at(group.next++)]);
        const auto artist = at(group.artist);
        --remaining[artist];
        last[artist] = p;
        if (remaining[artist] >= 1) pressed.push({latest(artist), artist});
    };
    // The group of category c whose artist may stand at p and is the most pressed.
    const auto bestGroup = [&](std::size_t c, std::int64_t p) {
        std::vector<std::size_t>& list = groupsIn[c];
        std::optional<std::size_t> best;
        for (std::size_t i = 0; i < list.size();) {
            const Group& group = groups[list[i]];
            if (group.next == group.end) {
                list[i] = list.back();
                list.pop_back();
                continue;
            }
            const auto artist = at(group.artist);
            if (p - last[artist] >= gap &&
                (!best || latest(artist) < latest(at(groups[*best].artist))))
                best = list[i];
            ++i;
        }
        return best;
    };

    for (std::int64_t p = 0; p < n; ++p) {
        while (!pressed.empty() && (remaining[pressed.top().second] == 0 ||
                                    pressed.top().first != latest(pressed.top().second)))
            pressed.pop();
        if (!pressed.empty() && pressed.top().first <= p) {
            // This artist's rows fit only if one goes here: in its most due category.
            const std::size_t artist = pressed.top().second;
            if (p - last[artist] < gap) return std::nullopt;
            std::optional<std::size_t> chosen;
            for (const std::size_t g : groupsOf[artist]) {
                if (groups[g].next == groups[g].end) continue;
                const std::size_t c = a.category[at(groups[g].next)];
                if (!chosen || due(c) < due(a.category[at(groups[*chosen].next)])) chosen = g;
            }
            if (!chosen) return std::nullopt;
            ++placed[a.category[at(groups[*chosen].next)]];
            take(*chosen, p);
            continue;
        }
        for (std::size_t c = 0; c < categories; ++c) byDue[c] = c;
        std::sort(byDue.begin(), byDue.end(),
                  [&](std::size_t x, std::size_t y) { return due(x) < due(y); });
        bool laid = false;
        for (const std::size_t c : byDue) {
            if (placed[c] == k.size[c]) continue;
            if (const auto g = bestGroup(c, p)) {
                ++placed[c];
                take(*g, p);
                laid = true;
                break;
            }
            if (!singles[c].empty()) {
                ++placed[c];
                order.push_back(singles[c].back());
                singles[c].pop_back();
                laid = true;
                break;
            }
        }
        if (!laid) return std::nullopt;
    }
    return order;
}

}  // namespace kelvor::spread
