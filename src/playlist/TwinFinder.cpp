#include "playlist/TwinFinder.h"

#include <bit>
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace kelvor {

namespace {
constexpr std::size_t kShortKey = 32;
}  // namespace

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
    // hash with the number of the distinct key + 1 (0 marks a free entry) in 8 bytes,
    // so the table of 200,000 keys stays within 4 MiB.
    std::vector<std::uint64_t> table(std::bit_ceil(keys.size() * 2));
    const std::size_t mask = table.size() - 1;
    // The hashes first, so the entry a later key will probe can be fetched from memory
    // while the keys before it are looked up.
    std::vector<std::uint64_t> hashes(keys.size());
    std::size_t shortBytes = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        hashes[i] = std::hash<std::string_view>{}(keys[i]);
        if (keys[i].size() <= kShortKey) shortBytes += keys[i].size();
    }
    // The first copy of each key, in the order met. Short keys (artists, mostly) are
    // copied side by side into one text, so confirming a twin reads nearby bytes
    // rather than the far-away first row; long ones (paths) seldom repeat and are read
    // where they are. The text never grows past its reserve, so its views hold.
    std::string shortCopies;
    shortCopies.reserve(shortBytes);
    std::vector<std::string_view> firstKeys;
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
            if ((e & 0xFFFF'FFFF'0000'0000u) == tag && firstKeys[(e & 0xFFFF'FFFFu) - 1] == key) {
                twin = true;
                break;
            }
        }
        if (twin) {
            twins.push_back(static_cast<std::int64_t>(i));
            continue;
        }
        if (key.size() <= kShortKey) {
            const std::size_t begin = shortCopies.size();
            shortCopies.append(key);
            firstKeys.emplace_back(shortCopies.data() + begin, key.size());
        } else {
            firstKeys.push_back(key);
        }
        table[at] = tag | firstKeys.size();
    }
    return twins;
}

std::vector<std::int64_t> twinGroups(const std::vector<std::string_view>& keys) {
    std::vector<std::int64_t> first(keys.size());
    std::unordered_map<std::string_view, std::int64_t> seen;
    seen.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        first[i] = seen.try_emplace(keys[i], static_cast<std::int64_t>(i)).first->second;
    return first;
}

}  // namespace kelvor
