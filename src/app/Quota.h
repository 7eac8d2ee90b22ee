#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvor {

// The value of a quota box's text when it is a number: optional blanks (space, tab)
// around it, an optional sign, decimal digits with at most one "." among them (at
// least one digit in all), and an optional exponent ("e" or "E", an optional sign,
// digits). Anything else, the empty text included, is not a number.
std::optional<double> QuotaNumber(std::string_view text);

// The whole quota a number stands for, from 0 to `count`: rounded to the nearest whole
// number (a half to the even one), then kept within that range.
std::int64_t WholeQuota(double value, std::int64_t count);

}  // namespace kelvor
