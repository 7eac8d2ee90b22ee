#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvor {

// The decimal separator of the current C locale (LC_NUMERIC); "." when the locale
// gives none, or one that is not a single ASCII character (the record's texts are
// Windows-1252, one byte per character).
std::string localeDecimalSeparator();

// A byte count as the display text of `FileSize`: the largest unit of 1024^3, 1024^2,
// 1024 or 1 that the count exceeds, two decimals rounded half up, then "Go", "Mo",
// "Ko" or "O" ("1.13Ko" for 1152). Empty for counts of 1 and below.
std::string FormatFileSize(std::int64_t bytes, std::string_view decimalSeparator);
std::string FormatFileSize(std::int64_t bytes);  // with localeDecimalSeparator()

// Seconds as the display text of `Duration`: "ss", "mm:ss" or "hh:mm:ss", each part
// at least two digits, leading zero parts left out.
std::string FormatDuration(std::int32_t seconds);

// Returns text without its first n characters; out, when given, receives them.
std::string CutField(const std::string& text, std::int16_t n, std::string* out = nullptr);

// The n lowest bits of value as n binary digits, the most significant first.
std::string ToBinary(std::uint32_t value, std::int16_t n);

// A text of binary digits read as a number (rightmost digit worth 1); 0 when empty.
std::int32_t FromBinary(std::string_view digits);

}  // namespace kelvor
