/*
 * Turns short texts into numbers, independent of the locale. quotaNumber checks the whole grammar
 * itself and leaves only the value to from_chars; decimalCount lets from_chars judge and folds
 * each failure into 0. hexDigitValue stands apart, a plain range test.
 */
#include "text/NumberText.h"

#include <charconv>
#include <cmath>

#include "text/Blanks.h"

namespace kelvor {

std::optional<double> quotaNumber(std::string_view text) {
    text = trimBlanks(text);

    std::size_t i = 0;
    auto digits = [&text, &i] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass while "." and "-" do
    // not.
    if (mantissa == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    // from_chars ignores the locale, and takes no "+".
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow and underflow share this error, so the exponent's sign picks the result: "-1e999"
    // gives -HUGE_VAL. The grammar check guarantees a character after the "e".
    if (error == std::errc::result_out_of_range) {
        const auto e = text.find_first_of("eE");
        if (e != std::string_view::npos && text[e + 1] == '-') return 0.0;  // too small
        return text.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    return value;
}

std::int64_t decimalCount(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12x" stops before the end and "-5" parses but is negative; both give 0, as does overflow.
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return 0;
    return value;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace kelvor
