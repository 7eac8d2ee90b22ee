#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kelvor {

// The indexes, in ascending order, of the keys that repeat an earlier key (same bytes,
// case-sensitive): of every group of equal keys all but the first. Comparing every pair
// marks exactly these; one hash probe per key finds them in time that grows with the
// number of keys instead of its square.
std::vector<std::int64_t> findTwins(const std::vector<std::string_view>& keys);

// For every key, the index of the first key equal to it (same bytes, case-sensitive, as
// findTwins compares), so keys[i] and keys[j] are twins exactly when their entries match.
std::vector<std::int64_t> twinGroups(const std::vector<std::string_view>& keys);

}  // namespace kelvor
