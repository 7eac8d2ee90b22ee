/*
 * Checks the routines that number and highlight the rows of a playlist. RENUM rewrites the order
 * numbers and the song counts per slot, HILITEROW makes a row current and colours it, and
 * UNHILITEROW takes the colours away again. Each test fills a playlist, calls the routine and
 * looks at both the table and the labels.
 */
#include "playlist/Playlist.h"

#include <gtest/gtest.h>

#include "playlist/PlaylistFixture.h"

namespace kelvor::test {
namespace {

TEST(RENUM, EmptyTableCountsNothing) {
    Playlist p;
    // Old counts of 7 show that every slot is set to zero even without rows.
    p.CategoryRowCount.fill(7);
    RENUM(p, slotNames({"Rock"}));
    for (std::int64_t n : p.CategoryRowCount) EXPECT_EQ(n, 0);
    EXPECT_EQ(p.lblGRIDText, "Song(s) in this PLAYLIST : 0");
}

TEST(RENUM, NumbersFromTheTopAndCountsPerSlotName) {
    Playlist p;
    // The old order numbers are mixed on purpose; all of them are overwritten from 1 to 5.
    fill(p, {song("Rock", "", "a", "9"), song("Jazz", "", "b", "x"), song("rock", "", "c", "1"),
             song("Rock", "", "d"), song("Loaded", "", "e", "2")});
    // Set beforehand to show that RENUM leaves both fields alone.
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

TEST(HILITEROW, ColoursTheVisibleCellsAndUNHILITEROWPutsThemBack) {
    Playlist p;
    for (int i = 0; i < 8; ++i) p.table.appendRow(song("Rock", "", std::to_string(i)));
    p.lblCATText = "Rock : 8 song(s)";
    HILITEROW(p, 5);
    EXPECT_EQ(p.table.currentRow(), 5);
    EXPECT_EQ(p.table.selectedRow(), 5);
    EXPECT_EQ(p.table.currentColumn(), 2);
    EXPECT_TRUE(rowHighlighted(p.table, 5));
    EXPECT_EQ(highlightedRows(p.table), (std::vector<std::int64_t>{5}));

    // The row stays current; only its colours and the category label go.
    UNHILITEROW(p);
    EXPECT_TRUE(highlightedRows(p.table).empty());
    EXPECT_EQ(p.table.currentRow(), 5);
    EXPECT_EQ(p.lblCATText, "");

    HILITEROW(p, 8);  // no such row
    EXPECT_EQ(p.table.currentRow(), 5);
    EXPECT_TRUE(highlightedRows(p.table).empty());
}

TEST(UNHILITEROW, EmptyTableChangesNothing) {
    Playlist p;
    p.lblCATText = "Rock : 1 song(s)";
    UNHILITEROW(p);
    EXPECT_EQ(p.lblCATText, "Rock : 1 song(s)");
    EXPECT_TRUE(p.table.changes().empty());
}

}  // namespace
}  // namespace kelvor::test
