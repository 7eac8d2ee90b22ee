#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvor {

// The value of a quota box's text when it is a number: optional blanks (space, tab)
// around it, an optional sign, decimal digits with at most one "." among them (at
// least one digit in all), and an optional exponent ("e" or "E", an optional sign,
// digits). Anything else, the empty text included, is not a number.
std::optional<double> quotaNumber(std::string_view text);

// The value of a count's decimal text (digits only, as the program writes counts); 0
// for the empty text or anything else.
std::int64_t decimalCount(std::string_view text);

// The value of one hexadecimal digit (either case); -1 for any other character.
int hexDigitValue(char c);

// The hexadecimal digits as the escapes write them, upper-case: kUpperHexDigits[v] for
// 0 <= v < 16.
inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

}  // namespace kelvor
