/*
 * Checks that quotaNumber and decimalCount turn text into numbers exactly or refuse it.
 * Table-driven cases go through quotaNumber, whose result is an optional DecimalNumber: empty for
 * malformed text, otherwise a sign, digits and a power of ten. nearestWhole and isWhole are then
 * asked of such parsed values, so a parsing error shows up in those tests too. decimalCount is
 * stricter and has no empty result: zero stands for refusal. The tests share no state, and each
 * failure message carries the text that caused it.
 */
#include "text/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace kelvor::test {
namespace {

// The digits stand behind the point, so the value is 0.digits times ten to the exponent: "12" with
// 4 is 1200, and "12" with -1 is 0.012. The expected digits carry no zeros at either end, which
// gives equal numbers equal fields.
DecimalNumber decimal(bool negative, const char* digits, std::int64_t exponent) {
    return DecimalNumber{negative, digits, exponent};
}

// Leading and trailing zeros move into the exponent or vanish: 1200 becomes "12" with 4. Every
// spelling of zero must equal a default DecimalNumber, whatever its sign or exponent.
TEST(NumberText, QuotaNumberTakesASignedDecimalWithAnExponentBetweenBlanks) {
    const struct {
        const char* text;
        std::optional<DecimalNumber> value;
    } cases[] = {
        {"7", decimal(false, "7", 1)},
        {"+5", decimal(false, "5", 1)},
        {"-3", decimal(true, "3", 1)},
        {"2.5", decimal(false, "25", 1)},
        {".5", decimal(false, "5", 0)},
        {"5.", decimal(false, "5", 1)},
        {"+.5e1", decimal(false, "5", 1)},
        {"1E2", decimal(false, "1", 3)},
        {"1e-2", decimal(false, "1", -1)},
        {"1e+1", decimal(false, "1", 2)},
        {"007", decimal(false, "7", 1)},
        {"1200", decimal(false, "12", 4)},
        {"0.0120", decimal(false, "12", -1)},
        {"0", DecimalNumber{}},
        {"-0.000", DecimalNumber{}},  // zero has no sign
        {"0e999", DecimalNumber{}},
        {" \t7\t ", decimal(false, "7", 1)},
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
        {"1e--1", std::nullopt},
        {"1e1.5", std::nullopt},
        {"1 2", std::nullopt},
        {"- 1", std::nullopt},
        {"\n7", std::nullopt},  // only space and tab are blanks
        {"7\r", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1,5", std::nullopt},  // the point is the only decimal mark, whatever the locale
        {"abc", std::nullopt},
    };
    // Comparing optionals covers both halves of the table: a refused text must be empty, and an
    // accepted one must match in all that its equality compares. The quotes make blanks in the
    // text visible.
    for (const auto& c : cases) EXPECT_EQ(quotaNumber(c.text), c.value) << '"' << c.text << '"';
}

// However many digits a text has and however far its exponent goes, it is the number
// it spells: beyond the range of a double neither becomes infinite nor zero on the
// way, and the nearest whole number is the exact one.
TEST(NumberText, QuotaNumberIsExactBeyondTheRangeOfADouble) {
    // Four hundred places go past both ends of a double, which stops near 1e308 and 1e-324.
    const std::string zeros(400, '0');
    const struct {
        std::string text;
        // Empty here means that only the rounding is compared, not that the text is refused.
        std::optional<DecimalNumber> value;
        // The size without the sign: -1e400 expects the same kMaxWhole as 1e400. Results too large
        // are held at that limit instead of wrapping round.
        std::uint64_t nearest;
    } cases[] = {
        {"0." + zeros + "1", decimal(false, "1", -400), 0},
        {"0." + zeros + "1e+5", decimal(false, "1", -395), 0},
        {"-0." + zeros + "1", decimal(true, "1", -400), 0},
        {"0." + zeros + "1e401", decimal(false, "1", 1), 1},
        {"1" + zeros + "e-400", decimal(false, "1", 1), 1},
        {"1" + zeros + "e-399", decimal(false, "1", 2), 10},
        {"1" + zeros, decimal(false, "1", 401), DecimalNumber::kMaxWhole},
        {zeros + "7", decimal(false, "7", 1), 7},
        {"7." + zeros, decimal(false, "7", 1), 7},
        {"1e400", decimal(false, "1", 401), DecimalNumber::kMaxWhole},
        {"-1e400", decimal(true, "1", 401), DecimalNumber::kMaxWhole},
        {"1e-400", decimal(false, "1", -399), 0},
        {"-1e-400", decimal(true, "1", -399), 0},
        {"1e99999999999999999999999", decimal(false, "1", (std::int64_t{1} << 60) + 1),
         DecimalNumber::kMaxWhole},
        {"1e-99999999999999999999999", decimal(false, "1", -(std::int64_t{1} << 60) + 1), 0},
        // Halves go to the even neighbour; anything past a half, however little, goes up.
        {"2.5", decimal(false, "25", 1), 2},
        {"3.5", decimal(false, "35", 1), 4},
        {"0.5", decimal(false, "5", 0), 0},
        {"2.5" + zeros + "1", std::nullopt, 3},
        {"2.4" + std::string(30, '9'), std::nullopt, 2},
        {"0.5" + zeros + "1", std::nullopt, 1},
        {"9999999999999999999.4", std::nullopt, 9999999999999999999u},
        {"9999999999999999999.5", std::nullopt, DecimalNumber::kMaxWhole},
        {"18446744073709551616", std::nullopt, DecimalNumber::kMaxWhole},  // 2^64
    };
    for (const auto& c : cases) {
        const std::optional<DecimalNumber> value = quotaNumber(c.text);
        // Stops here on a refused text, since the lines below read the value. Only 40 characters
        // are printed because some texts run to hundreds.
        ASSERT_TRUE(value.has_value()) << c.text.substr(0, 40);
        if (c.value) {
            EXPECT_EQ(*value, *c.value) << c.text.substr(0, 40);
        }
        EXPECT_EQ(value->nearestWhole(), c.nearest) << c.text.substr(0, 40);
    }
}

// In this form a nonzero number is whole when it has no more digits than its exponent: 1.2e1 is
// "12" with 2, while 1.25e1 is "125" with 2 and leaves a 5 behind the point.
TEST(NumberText, AWholeNumberHasNoDigitAfterItsPoint) {
    const struct {
        const char* text;
        bool whole;
    } cases[] = {
        {"0", true},     {"7", true},
        {"7.000", true}, {"1200", true},
        {"1.2e1", true}, {"1.25e1", false},
        {"0.5", false},  {"1e-400", false},
        {"-3", true},    {"3.00000000000000000001", false},  // a double would hold it as 3
    };
    // The result is dereferenced unchecked, so each text in this table must be one that
    // quotaNumber accepts.
    for (const auto& c : cases) EXPECT_EQ(quotaNumber(c.text)->isWhole(), c.whole) << c.text;
}

// A result of 0 can mean the text "0" or a refused one, and the caller cannot tell which. One
// above the largest 64-bit value gives 0 as well, not the largest value.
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
