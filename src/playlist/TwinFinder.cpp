#include "playlist/TwinFinder.h"

#include "text/TextIndex.h"

namespace kelvor {

std::vector<std::int64_t> findTwins(const std::vector<std::string_view>& keys) {
    std::vector<std::int64_t> twins;
    if (keys.size() < 2) return twins;
    // Room for every key at once: the keys of a path column are mostly distinct.
    TextIndex index(keys.size());
    std::vector<std::uint32_t> numbers;
    index.addAll(keys, numbers);
    // A key is a group's first exactly when its number is the next one handed out.
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (numbers[i] == next)
            ++next;
        else
            twins.push_back(static_cast<std::int64_t>(i));
    }
    return twins;
}

TwinNumbers twinNumbers(const std::vector<std::string_view>& keys) {
    // The table starts small and doubles: a playlist holds far fewer artists than rows,
    // so it stays in the cache.
    TwinNumbers out;
    TextIndex index;
    index.addAll(keys, out.of);
    out.groups = static_cast<std::uint32_t>(index.size());
    return out;
}

}  // namespace kelvor
