/*
 * Turns byte counts and seconds into display text, cuts a text in two and converts between numbers
 * and binary digits. No function keeps state between calls. Only the separator lookup reads the C
 * locale, so FormatFileSize with a given separator depends on its arguments alone.
 */
#include "tags/FormatHelpers.h"

#include <algorithm>
#include <clocale>

#include "tags/IntMath.h"

namespace kelvor {

namespace {

// At least two digits.
void appendTwoDigits(std::string& out, std::int64_t value) {
    if (value < 10) out += '0';
    out += std::to_string(value);
}

}  // namespace

std::string localeDecimalSeparator() {
    const std::lconv* conv = std::localeconv();
    if (conv == nullptr || conv->decimal_point == nullptr) return ".";
    const std::string_view sep = conv->decimal_point;
    if (sep.size() != 1 || static_cast<unsigned char>(sep[0]) >= 0x80) return ".";
    return std::string(sep);
}

std::string FormatFileSize(std::int64_t bytes, std::string_view decimalSeparator) {
    static constexpr const char* kUnits[] = {"O", "Ko", "Mo", "Go"};
    for (int i = 3; i >= 0; --i) {
        const std::int64_t unit = std::int64_t{1} << (10 * i);
        // The count must be strictly above the unit: 1024 gives "1024.00O", 1025 gives "1.00Ko".
        if (bytes - unit <= 0) continue;
        // bytes / unit in hundredths, a half rounded up, in integers.
        const std::int64_t whole = bytes / unit;
        const std::int64_t rest = bytes % unit;
        // Adding unit before dividing by 2 * unit rounds a half up: 1152 has whole 1 and rest 128,
        // so 100 + 26624 / 2048 = 113. A fraction rounding to 100 carries over: 2047 gives 200,
        // "2.00Ko".
        const std::int64_t hundredths = whole * 100 + (rest * 200 + unit) / (2 * unit);
        std::string out = std::to_string(hundredths / 100);
        out += decimalSeparator;
        appendTwoDigits(out, hundredths % 100);
        out += kUnits[i];
        return out;
    }
    return {};
}

std::string FormatFileSize(std::int64_t bytes) {
    return FormatFileSize(bytes, localeDecimalSeparator());
}

std::string FormatDuration(std::int32_t seconds) {
    const std::int64_t hours = floorDiv(seconds, 3600);
    const std::int64_t r = seconds - 3600 * hours;
    const std::int64_t minutes = r / 60;
    const std::int64_t secs = r - 60 * minutes;
    std::string out;
    if (hours > 0) {
        appendTwoDigits(out, hours);
        out += ':';
    }
    // Zero minutes stay once hours show: 3605 gives "01:00:05".
    if (hours > 0 || minutes > 0) {
        appendTwoDigits(out, minutes);
        out += ':';
    }
    appendTwoDigits(out, secs);
    return out;
}

std::string CutField(const std::string& text, std::int16_t n, std::string* out) {
    // A negative n cuts nothing, one past the end cuts everything.
    const std::size_t count = std::min<std::size_t>(std::max<std::int16_t>(n, 0), text.size());
    if (out != nullptr) *out = text.substr(0, count);
    return text.substr(count);
}

std::string ToBinary(std::uint32_t value, std::int16_t n) {
    std::string out(static_cast<std::size_t>(std::max<std::int16_t>(n, 0)), '0');
    // Fills from the right, lowest bit first: 5 with n = 4 gives "0101".
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
        if (value % 2 == 1) *it = '1';
        value /= 2;
    }
    return out;
}

std::int32_t FromBinary(std::string_view digits) {
    std::uint32_t value = 0;
    // "101" runs 1, 2, 5; any character but '1' counts as 0.
    for (const char c : digits) value = value * 2 + (c == '1' ? 1 : 0);
    return static_cast<std::int32_t>(value);
}

}  // namespace kelvor
