#include "playlist/TwinFinder.h"

#include <bit>
#include <cstddef>
#include <functional>
#include <string>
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
    // Open addressing over the distinct keys met so far, at most half full and doubled
    // when it fills: a playlist holds far fewer artists than rows, so the table stays
    // in the cache. An entry is a key's hash and its first index + 1 (0: free).
    struct Entry {
        std::size_t hash = 0;
        std::size_t firstPlusOne = 0;
    };
    std::vector<Entry> table(64);
    std::size_t mask = table.size() - 1;
    std::size_t used = 0;
    // The hashes first, each key's bytes fetched a few keys ahead: the keys of a table
    // that has been reordered lie all over memory, and waiting for each in turn costs
    // more than the rest of the work together.
    const std::hash<std::string_view> hasher;
    std::vector<std::size_t> hashes(keys.size());
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i + kAhead < keys.size()) __builtin_prefetch(keys[i + kAhead].data());
        hashes[i] = hasher(keys[i]);
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string_view key = keys[i];
        const std::size_t hash = hashes[i];
        // Keys come in runs (a category's rows as a build appends them).
        if (i > 0 && hash == hashes[i - 1] && key == keys[i - 1]) {
            first[i] = first[i - 1];
            continue;
        }
        std::size_t at = hash & mask;
        for (;; at = (at + 1) & mask) {
            const Entry& e = table[at];
            if (e.firstPlusOne == 0 || (e.hash == hash && keys[e.firstPlusOne - 1] == key)) break;
        }
        if (table[at].firstPlusOne != 0) {
            first[i] = static_cast<std::int64_t>(table[at].firstPlusOne - 1);
            continue;
        }
        first[i] = static_cast<std::int64_t>(i);
        table[at] = {hash, i + 1};
        if (++used * 2 <= table.size()) continue;
        std::vector<Entry> bigger(table.size() * 2);
        mask = bigger.size() - 1;
        for (const Entry& e : table) {
            if (e.firstPlusOne == 0) continue;
            std::size_t to = e.hash & mask;
            while (bigger[to].firstPlusOne != 0) to = (to + 1) & mask;
            bigger[to] = e;
        }
        table = std::move(bigger);
    }
    return first;
}

}  // namespace kelvor
