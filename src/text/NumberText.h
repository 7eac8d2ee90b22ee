#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvor {

// A decimal number held exactly: (negative ? -1 : 1) x 0.digits x 10^exponent, where
// `digits` has no leading and no trailing "0". Zero has no digits (and exponent 0).
struct DecimalNumber {
    bool negative = false;
    std::string digits;
    std::int64_t exponent = 0;

    bool isZero() const { return digits.empty(); }
    // True when the number has no fraction.
    bool isWhole() const {
        return isZero() || exponent >= static_cast<std::int64_t>(digits.size());
    }
    // The whole number nearest to the number's size (a half to the even one), or
    // kMaxWhole for any size at or above it.
    std::uint64_t nearestWhole() const;

    static constexpr std::uint64_t kMaxWhole = 10'000'000'000'000'000'000u;

    bool operator==(const DecimalNumber&) const = default;
};

// The number a quota box's text stands for, exactly, however many digits it has and
// however far its exponent goes: optional blanks (space, tab) around it, an optional
// sign, decimal digits with at most one "." among them (at least one digit in all),
// and an optional exponent ("e" or "E", an optional sign, digits). Anything else, the
// empty text included, is not a number.
std::optional<DecimalNumber> quotaNumber(std::string_view text);

// The value of a count's decimal text (digits only, as the program writes counts); 0
// for the empty text or anything else.
std::int64_t decimalCount(std::string_view text);

// The value of one hexadecimal digit (either case); -1 for any other character.
int hexDigitValue(char c);

// The hexadecimal digits as the escapes write them, upper-case: kUpperHexDigits[v] for
// 0 <= v < 16.
inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

}  // namespace kelvor
