#include "text/NumberText.h"

#include <algorithm>
#include <charconv>

#include "text/Blanks.h"

namespace kelvor {

namespace {

// An exponent's digits are read up to this size; a larger one is held at it, which is
// still far beyond any digit a text can hold, so no comparison changes.
constexpr std::int64_t kExponentBound = std::int64_t{1} << 60;

}  // namespace

std::uint64_t DecimalNumber::nearestWhole() const {
    if (isZero() || exponent < 0) return 0;  // below 0.1
    if (exponent > 19) return kMaxWhole;     // at least 10^19
    const auto whole = static_cast<std::size_t>(exponent);
    std::uint64_t value = 0;
    for (std::size_t k = 0; k < whole; ++k)
        value = value * 10 + static_cast<unsigned>(k < digits.size() ? digits[k] - '0' : 0);
    if (whole < digits.size()) {
        const char next = digits[whole];
        // No trailing "0" is held, so any digit after `next` makes the rest more than it.
        const bool more = whole + 1 < digits.size();
        if (next > '5' || (next == '5' && (more || value % 2 == 1))) ++value;
    }
    return std::min(value, kMaxWhole);
}

std::optional<DecimalNumber> quotaNumber(std::string_view text) {
    text = trimBlanks(text);

    std::size_t i = 0;
    auto digits = [&text, &i] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return text.substr(from, i - from);
    };
    DecimalNumber number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.negative = text[i++] == '-';
    const std::string_view whole = digits();
    std::string_view fraction;
    if (i < text.size() && text[i] == '.') {
        ++i;
        fraction = digits();
    }
    if (whole.empty() && fraction.empty()) return std::nullopt;
    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool below = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) below = text[i++] == '-';
        const std::string_view power = digits();
        if (power.empty()) return std::nullopt;
        for (const char c : power) {
            exponent =
                exponent > (kExponentBound - 9) / 10 ? kExponentBound : exponent * 10 + (c - '0');
        }
        if (below) exponent = -exponent;
    }
    if (i != text.size()) return std::nullopt;

    // The significant digits run from the first digit that is not "0" to the last.
    const std::size_t lead = whole.find_first_not_of('0');
    if (lead != std::string_view::npos) {
        number.digits.assign(whole.substr(lead));
        number.digits.append(fraction);
        number.exponent = static_cast<std::int64_t>(whole.size() - lead);
    } else {
        const std::size_t first = fraction.find_first_not_of('0');
        if (first == std::string_view::npos) return DecimalNumber{};  // zero, whatever its sign
        number.digits.assign(fraction.substr(first));
        number.exponent = -static_cast<std::int64_t>(first);
    }
    number.digits.erase(number.digits.find_last_not_of('0') + 1);
    number.exponent += exponent;
    return number;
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
