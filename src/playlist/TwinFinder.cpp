#include "playlist/TwinFinder.h"

#include <bit>
#include <cstddef>
#include <functional>
#include <unordered_set>

namespace kelvor {

std::vector<std::int64_t> findTwins(const std::vector<std::string_view>& keys) {
    std::vector<std::int64_t> twins;
    if (keys.size() < 2) return twins;
    if (keys.size() >= 0xFFFF'FFFFu) {
        // Past what an entry's 32-bit index can name.
        std::unordered_set<std::string_view> seen;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (!seen.insert(keys[i]).second) twins.push_back(static_cast<std::int64_t>(i));
        return twins;
    }

    // Open addressing, at most half full. An entry packs the upper half of the key's
    // hash with the key's index + 1 (0 marks a free entry) in 8 bytes, so the table of
    // 200,000 keys stays within 4 MiB and a probe touches the key itself only when
    // the hashes agree.
    std::vector<std::uint64_t> table(std::bit_ceil(keys.size() * 2));
    const std::size_t mask = table.size() - 1;
    // The hashes first, so the entry a later key will probe can be fetched from memory
    // while the keys before it are looked up.
    std::vector<std::uint64_t> hashes(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        hashes[i] = std::hash<std::string_view>{}(keys[i]);
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i + kAhead < keys.size())
            __builtin_prefetch(&table[static_cast<std::size_t>(hashes[i + kAhead]) & mask]);
        const std::string_view key = keys[i];
        const std::uint64_t hash = hashes[i];
        const std::uint64_t tag = hash >> 32 << 32;
        std::size_t at = static_cast<std::size_t>(hash) & mask;
        bool twin = false;
        for (;; at = (at + 1) & mask) {
            const std::uint64_t e = table[at];
            if (e == 0) break;
            if ((e & 0xFFFF'FFFF'0000'0000u) == tag && keys[(e & 0xFFFF'FFFFu) - 1] == key) {
                twin = true;
                break;
            }
        }
        if (twin) {
            twins.push_back(static_cast<std::int64_t>(i));
        } else {
            table[at] = tag | (i + 1);
        }
    }
    return twins;
}

}  // namespace kelvor
