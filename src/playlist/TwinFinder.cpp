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

TwinNumbers twinNumbers(const std::vector<std::string_view>& keys) {
    TwinNumbers out;
    out.of.resize(keys.size());
    // Open addressing over the distinct keys met so far, at most half full and doubled
    // when it fills: a playlist holds far fewer artists than rows, so the table stays
    // in the cache. An entry is the upper half of a key's hash and its group's number
    // + 1 (0: free); each group's first key is kept by its number.
    struct Entry {
        std::uint32_t tag = 0;
        std::uint32_t numberPlusOne = 0;
    };
    std::vector<Entry> table(64);
    std::size_t mask = table.size() - 1;
    std::vector<std::string_view> firstKeys;
    // One pass, each key's bytes fetched a few keys ahead: the keys of a table that has
    // been reordered lie all over memory, and waiting for each in turn costs more than
    // the rest of the work together. Hashing and confirming a match then read the bytes
    // while they are near.
    const std::hash<std::string_view> hasher;
    constexpr std::size_t kAhead = 8;
    std::uint64_t previousHash = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i + kAhead < keys.size()) __builtin_prefetch(keys[i + kAhead].data());
        const std::string_view key = keys[i];
        const std::uint64_t hash = hasher(key);
        // Keys come in runs (a category's rows as a build appends them).
        if (i > 0 && hash == previousHash && key == keys[i - 1]) {
            out.of[i] = out.of[i - 1];
            continue;
        }
        previousHash = hash;
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        std::size_t at = static_cast<std::size_t>(hash) & mask;
        for (;; at = (at + 1) & mask) {
            const Entry& e = table[at];
            if (e.numberPlusOne == 0 || (e.tag == tag && firstKeys[e.numberPlusOne - 1] == key))
                break;
        }
        if (table[at].numberPlusOne != 0) {
            out.of[i] = table[at].numberPlusOne - 1;
            continue;
        }
        out.of[i] = out.groups;
        firstKeys.push_back(key);
        table[at] = {tag, ++out.groups};
        if (std::size_t{out.groups} * 2 <= table.size()) continue;
        // Doubled: each entry goes where its hash leads in the larger table.
        std::vector<Entry> bigger(table.size() * 2);
        mask = bigger.size() - 1;
        for (const Entry& e : table) {
            if (e.numberPlusOne == 0) continue;
            const std::uint64_t h = hasher(firstKeys[e.numberPlusOne - 1]);
            std::size_t to = static_cast<std::size_t>(h) & mask;
            while (bigger[to].numberPlusOne != 0) to = (to + 1) & mask;
            bigger[to] = e;
        }
        table = std::move(bigger);
    }
    return out;
}

}  // namespace kelvor
