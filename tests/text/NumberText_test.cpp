/*
 * Checks the two parsers that turn text into numbers, each with its own way of refusing bad input.
 * quotaNumber skips blanks at the ends and returns an empty optional for text that is not a
 * number, while decimalCount accepts bare digits and answers 0 for everything else.
 */
#include "text/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace kelvor::test {
namespace {

// At least one digit must stand beside the point, on either side, and at least one after an
// exponent mark: "5." and ".5" pass, "." and "1e" do not. The whole text must be used up, so
// "1.2.3" is refused rather than read as 1.2.
TEST(NumberText, QuotaNumberTakesASignedDecimalWithAnExponentBetweenBlanks) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"7", 7.0},
        {"+5", 5.0},
        {"-3", -3.0},
        {"2.5", 2.5},
        {".5", 0.5},
        {"5.", 5.0},
        {"+.5e1", 5.0},
        {"1E2", 100.0},
        {"1e-2", 0.01},
        {"1e+1", 10.0},
        {"007", 7.0},
        {" \t7\t ", 7.0},
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {".", std::nullopt},
        {"+", std::nullopt},
        {"-.", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"e5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"+-1", std::nullopt},
        {"1 2", std::nullopt},
        {"\n7", std::nullopt},  // only space and tab are blanks
        {"7\r", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1,5", std::nullopt},  // the point is the only decimal mark, whatever the locale
        {"abc", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(quotaNumber(c.text), c.value) << '"' << c.text << '"';
}

// Too large or too small is still a number, so the result is not empty. Since -0.0 equals 0.0, the
// "-1e-400" row does not fix the sign of the zero.
TEST(NumberText, QuotaNumberBeyondTheRangeOfADoubleIsInfiniteOrZero) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1e400", HUGE_VAL}, {"-1e400", -HUGE_VAL}, {"+1e400", HUGE_VAL},
        {"1e-400", 0.0},     {"-1e-400", 0.0},
    };
    for (const auto& c : cases) {
        const std::optional<double> value = quotaNumber(c.text);
        // Reading an empty optional is undefined, so a missing value must end the test before the
        // next line.
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(*value, c.value) << c.text;
    }
}

// A result of 0 can mean "0" or a refused text, and the caller cannot tell which. One past 2^63 -
// 1 gives 0, not the maximum, and blanks are not trimmed here.
TEST(NumberText, DecimalCountReadsDigitsOnlyAndGivesZeroForAnythingElse) {
    const struct {
        const char* text;
        std::int64_t value;
    } cases[] = {
        {"42", 42}, {"007", 7},
        {"0", 0},   {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"", 0},    {"9223372036854775808", 0},  // beyond 64 bits
        {"-3", 0},  {"+3", 0},
        {" 3", 0},  {"3 ", 0},
        {"12a", 0}, {"1.5", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(decimalCount(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace kelvor::test
