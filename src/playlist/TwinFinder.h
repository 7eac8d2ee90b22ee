#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kelvor {

// The indexes, in ascending order, of the keys that repeat an earlier key (same bytes,
// case-sensitive): of every group of equal keys all but the first. Comparing every pair
// marks exactly these; one probe of a TextIndex per key finds them in time that grows
// with the number of keys instead of its square. Fewer than 2^32 distinct keys.
std::vector<std::int64_t> findTwins(const std::vector<std::string_view>& keys);

// For every key, the number of its group of equal keys (same bytes, case-sensitive, as
// findTwins compares), so keys[i] and keys[j] are twins exactly when their numbers
// match; the groups are numbered 0, 1, ... in the order their first keys come. Numbers
// are 32-bit, as the table numbers its rows (TextIndex::kMaxTexts groups at most).
struct TwinNumbers {
    std::vector<std::uint32_t> of;  // per key
    std::uint32_t groups = 0;
};
TwinNumbers twinNumbers(const std::vector<std::string_view>& keys);

}  // namespace kelvor
