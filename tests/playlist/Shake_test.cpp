/*
 * Checks cmdSHAKE_Click, which asks first and then exchanges each row in turn with a randomly
 * drawn partner. Scripted doubles supply the answer and the random numbers, so the same script can
 * run through insertRemoveShake on bare titles and give the exact order to expect. The other tests
 * cover the ways around a plain shake: too few rows, a refusal, and a sorted table, which goes
 * back to its own order before it is shaken.
 */
#include "playlist/Shake.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

#include "playlist/Numbering.h"
#include "playlist/PlaylistFixture.h"
#include "playlist/RowHighlight.h"
#include "playlist/Sorting.h"
#include "support/ScriptedPrompts.h"
#include "support/ScriptedRandom.h"
#include "support/TestDoubles.h"

namespace kelvor::test {
namespace {

const SlotNames kSlots = slotNames({"Rock", "Jazz", "Blues"});

// The titles t0, t1 and so on are unique and identify the rows. The artists count down, art4 to
// art1 for four rows, so an ascending sort by artist turns the table upside down.
Playlist sample(int rows) {
    Playlist p;
    const char* cats[] = {"Rock", "Jazz", "Blues"};
    for (int i = 0; i < rows; ++i)
        p.table.appendRow(
            song(cats[i % 3], "art" + std::to_string(rows - i), "t" + std::to_string(i)));
    RENUM(p, kSlots);
    return p;
}

// The shake as a sequence of row inserts and removals on the titles, pass by pass; gives
// the order and the current row it leaves.
std::pair<std::vector<std::string>, std::int64_t> insertRemoveShake(
    std::vector<std::string> rows, const std::vector<double>& script) {
    const std::int64_t n = static_cast<std::int64_t>(rows.size());
    std::int64_t current = -1;
    for (std::int64_t i = 0; i < n; ++i) {
        // A draw in [0, 1) gives a j from 0 to n - 1: with six rows, 0.5 gives 3 and the largest
        // draw in the cases still gives 5. The script starts again when it is shorter than the
        // rows.
        const std::int64_t j = static_cast<std::int64_t>(std::floor(
            static_cast<double>(n) * script[static_cast<std::size_t>(i) % script.size()]));
        // Both rows are copied before either is written, since the first insert and erase
        // overwrite row i.
        const std::string rowI = rows[static_cast<std::size_t>(i)];
        const std::string rowJ = rows[static_cast<std::size_t>(j)];
        // Inserting behind i and then erasing i replaces that row and restores the length, so j
        // still points at the right place. The second pair does the same at j, which makes the
        // pass a swap, or no change when j equals i.
        rows.insert(rows.begin() + i + 1, rowJ);
        rows.erase(rows.begin() + i);
        rows.insert(rows.begin() + j + 1, rowI);
        rows.erase(rows.begin() + j);
        // The last pass decides the current row; with no rows it stays -1.
        current = j;
    }
    return {rows, current};
}

struct ShakeCase {
    const char* name;
    int rows;
    std::vector<double> script;
};

class Shake : public ::testing::TestWithParam<ShakeCase> {};

TEST_P(Shake, GivesTheInsertRemoveResultWithEveryRowNormal) {
    const ShakeCase& c = GetParam();
    Playlist p = sample(c.rows);
    // The entered row and the coloured cell give the shake highlights to clear; without them the
    // check for none could pass by itself.
    userEntersCell(p, kSlots, 1, 0);
    p.table.setColours(0, 4, {kRed, kRed});
    const auto counts = p.CategoryRowCount;
    // Worked out before the click, because the command reorders the table the titles are read
    // from.
    const auto [expected, expectedCurrent] = insertRemoveShake(column(p.table, kTitle), c.script);
    std::vector<RowCells> before;
    for (std::int64_t r = 0; r < p.table.rowCount(); ++r) {
        RowCells cells = p.table.rowCells(r);
        // The shake renumbers by place, so the numbers are blanked here and in the copy taken
        // afterwards. Sorting both copies then leaves only the rows' contents to compare.
        cells[kOrderNumber].clear();
        before.push_back(cells);
    }

    ScriptedPrompts prompts;
    prompts.yesNoAnswers = {true};
    ScriptedRandom random(c.script);
    CountingBusy busy;
    cmdSHAKE_Click(p, kSlots, prompts, random, busy);

    // Stops the test here on a wrong count, as the next lines index the first question.
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "Are you sure ?");
    EXPECT_EQ(prompts.asked[0].title, "Shake this PLAYSLIST");
    EXPECT_EQ(random.reseeds, 1);
    EXPECT_EQ(busy.begins, 1);
    EXPECT_EQ(busy.ends, 1);

    EXPECT_EQ(column(p.table, kTitle), expected);
    EXPECT_EQ(p.table.currentRow(), expectedCurrent);
    EXPECT_TRUE(highlightedRows(p.table).empty());
    EXPECT_EQ(p.SelectedRow, -1);
    EXPECT_EQ(p.CategoryRowCount, counts);
    std::vector<std::string> numbers;
    for (int i = 1; i <= c.rows; ++i) numbers.push_back(std::to_string(i));
    EXPECT_EQ(column(p.table, kOrderNumber), numbers);

    // The same rows, each as often as before, with all their cells.
    std::vector<RowCells> after;
    for (std::int64_t r = 0; r < p.table.rowCount(); ++r) {
        RowCells cells = p.table.rowCells(r);
        cells[kOrderNumber].clear();
        after.push_back(cells);
    }
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

// With two rows, 0.9 draws row 1 in both passes: the first swaps, the second meets itself, leaving
// t1, t0. The script 0.5, 0.0 draws row 1 and then row 0, so the rows swap twice and end as they
// began, with row 0 current.
INSTANTIATE_TEST_SUITE_P(
    Cases, Shake,
    ::testing::Values(ShakeCase{"TwoRowsSwap", 2, {0.9, 0.9}},
                      ShakeCase{"TwoRowsStay", 2, {0.0, 0.5}},
                      ShakeCase{"TwoRowsSwapTwice", 2, {0.5, 0.0}},
                      ShakeCase{"PartnerOftenItself", 5, {0.0, 0.2, 0.4, 0.6, 0.8}},
                      ShakeCase{"NearlyOne", 6, {0.99999999999999989, 0.0, 0.5}},
                      ShakeCase{"Mixed", 9, {0.31, 0.77, 0.05, 0.5, 0.93, 0.12, 0.66, 0.42, 0.2}}),
    [](const auto& info) { return info.param.name; });

TEST(ShakeCommand, FewerThanTwoRowsAsksNothing) {
    for (int rows : {0, 1}) {
        Playlist p = sample(rows);
        ScriptedPrompts prompts;
        ScriptedRandom random({0.5});
        CountingBusy busy;
        cmdSHAKE_Click(p, kSlots, prompts, random, busy);
        EXPECT_TRUE(prompts.asked.empty());
        EXPECT_EQ(busy.begins, 0);
        EXPECT_EQ(random.reseeds, 0);
    }
}

TEST(ShakeCommand, NoLeavesASortedTableAsItWas) {
    Playlist p = sample(6);
    cmdPL_Click(p, kSlots, 1);
    const std::vector<std::string> titles = column(p.table, kTitle);
    const std::vector<std::string> orders = column(p.table, kOrderNumber);
    // SelectedRow is still 0, so the sort lights the song numbered 1. Exactly one lit row gives
    // the comparison after the refusal something to lose.
    const std::vector<std::int64_t> lit = highlightedRows(p.table);
    ASSERT_EQ(lit.size(), 1u);
    ScriptedPrompts prompts;
    prompts.yesNoAnswers = {false};
    ScriptedRandom random({0.5});
    CountingBusy busy;
    cmdSHAKE_Click(p, kSlots, prompts, random, busy);
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(column(p.table, kTitle), titles);
    EXPECT_EQ(column(p.table, kOrderNumber), orders);
    EXPECT_EQ(highlightedRows(p.table), lit);
    EXPECT_TRUE(p.PlaylistSorted);
    EXPECT_EQ(p.redSortButton, 1);
    EXPECT_EQ(p.SelectedRow, 0);
    // The busy state begins and ends once even when the answer is no.
    EXPECT_EQ(busy.begins, 1);
    EXPECT_EQ(busy.ends, 1);
}

TEST(ShakeCommand, YesOnASortedTableShakesFromTheUnsortedOrder) {
    Playlist p = sample(4);
    const std::vector<std::string> own = column(p.table, kTitle);
    // Sorting by artist gives t3, t2, t1, t0. Had the shake started from there, the draws below
    // would have kept that reversed order.
    cmdPL_Click(p, kSlots, 2);
    ASSERT_NE(column(p.table, kTitle), own);
    ScriptedPrompts prompts;
    prompts.yesNoAnswers = {true};
    // Each pass draws the row itself: the order stays the unsorted one.
    ScriptedRandom random({0.0, 0.25, 0.5, 0.75});
    CountingBusy busy;
    cmdSHAKE_Click(p, kSlots, prompts, random, busy);
    EXPECT_EQ(column(p.table, kTitle), own);
    EXPECT_FALSE(p.PlaylistSorted);
    EXPECT_EQ(p.redSortButton, -1);
    EXPECT_TRUE(p.upDownEnabled);
    // The last pass draws 0.75 of four rows, which is row 3.
    EXPECT_EQ(p.table.currentRow(), 3);

    // NO ORDER afterwards changes nothing.
    cmdPL_Click(p, kSlots, 4);
    EXPECT_EQ(column(p.table, kTitle), own);
}

}  // namespace
}  // namespace kelvor::test
