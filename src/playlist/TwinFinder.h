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

}  // namespace kelvor
