/*
 * Checks that RENUM rewrites the order numbers from 1 downwards, recounts the rows of each slot by
 * exact category name and updates the total in the label. It works from the table's present cells,
 * so earlier numbers and counts have no effect, and it leaves the red flag and the selection
 * alone.
 */
#include "playlist/Numbering.h"

#include <gtest/gtest.h>

#include "playlist/PlaylistFixture.h"

namespace kelvor::test {
namespace {

TEST(RENUM, EmptyTableCountsNothing) {
    Playlist p;
    // Stale counts in every slot show that RENUM resets them all, even with no rows to count.
    p.CategoryRowCount.fill(7);
    RENUM(p, slotNames({"Rock"}));
    for (std::int64_t n : p.CategoryRowCount) EXPECT_EQ(n, 0);
    EXPECT_EQ(p.lblGRIDText, "Song(s) in this PLAYLIST : 0");
}

TEST(RENUM, NumbersFromTheTopAndCountsPerSlotName) {
    Playlist p;
    // The old order cells are out of sequence, not numeric or empty, and none of them may
    // influence the result.
    fill(p, {song("Rock", "", "a", "9"), song("Jazz", "", "b", "x"), song("rock", "", "c", "1"),
             song("Rock", "", "d"), song("Loaded", "", "e", "2")});
    p.lblGRIDRed = true;
    p.SelectedRow = 3;
    // Slots 0 and 2 show the same name and both count its rows; case counts.
    RENUM(p, slotNames({"Rock", "Jazz", "Rock", "Blues"}));
    EXPECT_EQ(column(p.table, kOrderNumber), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(p.CategoryRowCount[0], 2);
    EXPECT_EQ(p.CategoryRowCount[1], 1);
    EXPECT_EQ(p.CategoryRowCount[2], 2);
    EXPECT_EQ(p.CategoryRowCount[3], 0);
    EXPECT_EQ(p.lblGRIDText, "Song(s) in this PLAYLIST : 5") << "a row of no slot still counts";
    EXPECT_TRUE(p.lblGRIDRed);
    EXPECT_EQ(p.SelectedRow, 3);
}

TEST(RENUM, CountsFollowARowWhoseCategoryChanged) {
    Playlist p;
    fill(p, {song("Rock", "", "a"), song("Jazz", "", "b"), song("Jazz", "", "c")});
    // Editing cells directly leaves the counts behind until RENUM runs; the categories are then
    // Rock, Rock, Blues, giving 2, 0 and 1.
    p.table.setCell(1, kCategory, "Rock");
    p.table.setCell(2, kCategory, "Blues");  // no row is Jazz now
    RENUM(p, slotNames({"Rock", "Jazz", "Blues"}));
    EXPECT_EQ(p.CategoryRowCount[0], 2);
    EXPECT_EQ(p.CategoryRowCount[1], 0);
    EXPECT_EQ(p.CategoryRowCount[2], 1);
}

}  // namespace
}  // namespace kelvor::test
