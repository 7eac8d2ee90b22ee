#include "library/Quotas.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvor::test {
namespace {

// Slot 0 shows 10 songs, slot 1 shows 4; the others have no folder value.
Library scanned() {
    Library library;
    // Slot 0 gets a count but no list entries, so its limit of 10 can only come from the count
    // text.
    library.slot[0].countText = "10";
    library.slot[1].countText = "4";
    for (int j = 0; j < 4; ++j) library.slot[1].list.append("s" + std::to_string(j), "/m/");
    return library;
}

TEST(Quotas, TheBoxRulesGiveAWholeQuotaWithinTheCount) {
    struct Case {
        std::string before;
        std::string typed;
        std::string text;
        std::int64_t value;
    };
    const std::string zeros(400, '0');
    const Case cases[] = {
        {"0", "abc", "0", 0},
        {"0", "", "0", 0},
        {"0", "7", "7", 7},
        {"0", "25", "10", 10},
        {"0", "2.5", "2", 2},
        {"0", "3.5", "4", 4},
        {"0", "-3", "0", 0},
        {"0", "1e1", "10", 10},
        {"0", "07", "7", 7},
        {"7", "07", "07", 7},  // the bar does not move, so the text stays as typed
        {"0", " 4 ", "4", 4},
        {"0", "1e400", "10", 10},
        {"0", "1e-400", "0", 0},
        {"0", "-1e400", "0", 0},
        {"0", "0." + zeros + "1", "0", 0},  // a tiny number, not an infinite one
        {"0", "0." + zeros + "1e+3", "0", 0},
        {"0", "0." + zeros + "4e401", "4", 4},
        {"0", "4" + zeros + "e-400", "4", 4},
        {"4", "4" + zeros + "e-400", "4" + zeros + "e-400", 4},
        {"0", zeros + "3", "3", 3},
        {"0", "1" + zeros, "10", 10},
        {"0", "2.5" + zeros + "1", "3", 3},  // past the half, however little
        {"3", "3." + zeros + "1", "3", 3},   // not whole, so not kept as typed
        {"0", "-0", "-0", 0},                // zero, whole, and the bar stays
        {"0", "-0." + zeros + "1", "0", 0},
    };
    for (const Case& c : cases) {
        Library library = scanned();
        changeQuotaText(library, 0, c.before);
        changeQuotaText(library, 0, c.typed);
        EXPECT_EQ(library.quotas.text[0], c.text) << c.typed.substr(0, 40);
        EXPECT_EQ(library.quotas.value[0], c.value) << c.typed.substr(0, 40);
        EXPECT_EQ(library.quotas.total, c.value) << c.typed.substr(0, 40);
    }
}

TEST(Quotas, TheBarWritesTheBoxAndTheTotalAddsEverySlot) {
    Library library = scanned();
    changeQuotaBar(library, 0, 3);
    changeQuotaBar(library, 1, 9);  // beyond the bar's maximum of 4
    EXPECT_EQ(library.quotas.text[0], "3");
    EXPECT_EQ(library.quotas.text[1], "4");
    // The total takes the limited value, 3 + 4, and not the 9 that was asked for.
    EXPECT_EQ(library.quotas.total, 7);
    EXPECT_EQ(makeButtonCaption(library.quotas.total), "7 song(s) to ADD");
    // A slot without a folder value counts 0 and holds its quota at 0.
    changeQuotaText(library, 5, "2");
    EXPECT_EQ(library.quotas.text[5], "0");
}

TEST(Quotas, RstZeroesEveryQuotaAndClearsTheMarks) {
    Library library = scanned();
    changeQuotaBar(library, 0, 3);
    changeQuotaBar(library, 1, 2);
    library.slot[1].list.setMarked(2, true);
    resetQuotas(library);
    for (int i = 0; i < kSlotCount; ++i) {
        EXPECT_EQ(library.quotas.text[i], "0");
        EXPECT_EQ(library.quotas.value[i], 0);
    }
    EXPECT_EQ(library.quotas.total, 0);
    EXPECT_FALSE(library.slot[1].list.marked(2));
    // Slot 1 has four songs, and the reset leaves the last one current.
    EXPECT_EQ(library.slot[1].list.current(), 3);
}

TEST(Quotas, AQuotaFollowsALoweredCountAtOnce) {
    Library library = scanned();
    changeQuotaBar(library, 0, 8);
    library.slot[0].countText = "5";
    // Changing the count text alone moves nothing; this call lowers the 8 to the new limit of 5
    // and corrects the total.
    followCount(library, 0);
    EXPECT_EQ(library.quotas.text[0], "5");
    EXPECT_EQ(library.quotas.value[0], 5);
    EXPECT_EQ(library.quotas.total, 5);
    // A slot that lost its folder value counts 0.
    library.slot[0].countText.clear();
    followCount(library, 0);
    EXPECT_EQ(library.quotas.text[0], "0");
}

}  // namespace
}  // namespace kelvor::test
