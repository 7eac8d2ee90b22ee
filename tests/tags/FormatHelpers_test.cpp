/*
 * Checks the small conversions between numbers and text, and the cutting of a field from the front
 * of a text, against results worked out by hand. The size and duration tests walk tables of inputs
 * and print the failing one. Only one test changes the numeric locale, which the whole process
 * shares, and it has to put it back before it ends.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "tags/FormatHelpers.h"

namespace kelvor::test {
namespace {

TEST(FormatFileSize, PicksTheUnitAndRoundsHalfUp) {
    // A unit is left only above 1024 of it: 1024 stays in O, while 1025 / 1024 = 1.0009 gives
    // "1.00Ko". Sizes below 2 give an empty text.
    const struct {
        std::int64_t bytes;
        const char* text;
    } cases[] = {
        {-5, ""},
        {0, ""},
        {1, ""},
        {2, "2.00O"},
        {1024, "1024.00O"},
        {1025, "1.00Ko"},
        {1152, "1.13Ko"},  // 1.125 exactly: a half goes up
        {1034, "1.01Ko"},  // 1.009765...
        {4000000, "3.81Mo"},
        {1048576, "1024.00Ko"},
        {1073741824, "1024.00Mo"},
        {1073741825, "1.00Go"},
        {3221225472, "3.00Go"},
        {1099511627776, "1024.00Go"},  // above the 32-bit range, no larger unit
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFileSize(c.bytes, "."), c.text) << c.bytes;
}

TEST(FormatFileSize, WritesTheGivenDecimalSeparator) {
    EXPECT_EQ(FormatFileSize(1152, ","), "1,13Ko");
    EXPECT_EQ(FormatFileSize(1, ","), "");
}

TEST(FormatFileSize, DefaultsToTheLocaleSeparator) {
    // The tests run in the "C" locale unless a test changes it.
    ASSERT_EQ(localeDecimalSeparator(), ".");
    EXPECT_EQ(FormatFileSize(4000000), "3.81Mo");
    // A null locale only asks for the current name and changes nothing.
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string it returned.
    const std::string saved = before ? before : "C";
    if (std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        // A failed setlocale leaves the locale as it was, so skipping here has nothing to restore.
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    // EXPECT rather than ASSERT, so that a mismatch still reaches the restoring call below.
    EXPECT_EQ(FormatFileSize(4000000), "3,81Mo");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(FormatDuration, LeavesOutLeadingZeroParts) {
    // 3725 is 3600 + 2 * 60 + 5, hence "01:02:05". Once hours show, zero minutes stay, as in 3605.
    // For -3600 the hours are -1 and nothing remains, hence "00".
    const struct {
        std::int32_t seconds;
        const char* text;
    } cases[] = {
        {0, "00"},          {5, "05"},
        {60, "01:00"},      {65, "01:05"},
        {250, "04:10"},     {3599, "59:59"},
        {3600, "01:00:00"}, {3605, "01:00:05"},
        {3725, "01:02:05"}, {360000, "100:00:00"},
        {-1, "59:59"},  // hours -1 are not shown; the rest counts up from them
        {-3600, "00"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDuration(c.seconds), c.text) << c.seconds;
}

TEST(BinaryDigits, ToBinaryKeepsTheLowBitsAndFromBinaryReadsThemBack) {
    EXPECT_EQ(ToBinary(0, 7), "0000000");
    EXPECT_EQ(ToBinary(32, 7), "0100000");
    EXPECT_EQ(ToBinary(5, 7), "0000101");
    EXPECT_EQ(ToBinary(255, 7), "1111111");  // the top bit is lost
    EXPECT_EQ(ToBinary(255, 8), "11111111");
    EXPECT_EQ(ToBinary(5, 0), "");

    EXPECT_EQ(FromBinary("0100000"), 32);
    EXPECT_EQ(FromBinary(""), 0);
    // Size bytes 00 00 20 00 as four groups of seven.
    EXPECT_EQ(
        FromBinary(ToBinary(0x00, 7) + ToBinary(0x00, 7) + ToBinary(0x20, 7) + ToBinary(0x00, 7)),
        4096);
    // Each 0xFF keeps seven ones, so the four groups make 28 ones, the largest value such a size
    // can hold.
    EXPECT_EQ(
        FromBinary(ToBinary(0xFF, 7) + ToBinary(0xFF, 7) + ToBinary(0xFF, 7) + ToBinary(0xFF, 7)),
        (1 << 28) - 1);
}

TEST(CutField, HandsOutTheFrontAndReturnsTheRest) {
    std::string front;
    EXPECT_EQ(CutField("1234567", 3, &front), "4567");
    EXPECT_EQ(front, "123");
    // The pointer for the front may be left out.
    EXPECT_EQ(CutField("1234567", 3), "4567");
    // The length 5 is given because the literal would otherwise end at its NUL; the cut must count
    // that NUL as a character.
    EXPECT_EQ(CutField(std::string("a\0b c", 5), 2, &front), "b c");
    EXPECT_EQ(front, std::string("a\0", 2));
    EXPECT_EQ(CutField("12", 5, &front), "");  // never more than the text holds
    EXPECT_EQ(front, "12");
}

}  // namespace
}  // namespace kelvor::test
