/*
 * Checks the sort buttons behind cmdPL_Click, which reorder the rows but leave OrderNumber alone.
 * That column therefore remembers the table's own order, and button 4, NO ORDER, sorts by it to
 * bring the rows back. SelectedRow also refers to that own order, so the selected song is found
 * again through its number after a sort. Moving or cutting rows while sorted renumbers them and so
 * replaces the remembered order.
 */
#include "playlist/Sorting.h"

#include <gtest/gtest.h>

#include "playlist/Numbering.h"
#include "playlist/PlaylistFixture.h"
#include "playlist/RowHighlight.h"
#include "playlist/RowMoves.h"

namespace kelvor::test {
namespace {

class Sorting : public ::testing::Test {
  protected:
    void SetUp() override {
        // Repeated categories show what happens to equal keys, and the lower-case abe shows that
        // case is set aside: compared by bytes it would come after Dee.
        fill(p, {song("Rock", "Cal", "r1"), song("Jazz", "abe", "j1"), song("Blues", "Bob", "b1"),
                 song("Rock", "Ann", "r2"), song("Jazz", "Dee", "j2")});
        RENUM(p, slots);
    }
    std::vector<std::string> titles() const { return column(p.table, kTitle); }
    SlotNames slots = slotNames({"Rock", "Jazz", "Blues"});
    Playlist p;
};

struct ButtonCase {
    // Buttons 0 and 1 sort by category, ascending and descending; 2 and 3 do the same by artist.
    int button;
    std::vector<std::string> titles;
};

// Sorting is already a Test, so only the parameter interface is added; TestWithParam would bring
// in a second Test base.
class SortButtons : public Sorting, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(SortButtons, KeyColumnOrderAndState) {
    const ButtonCase& c = GetParam();
    cmdPL_Click(p, slots, c.button);
    EXPECT_EQ(titles(), c.titles);
    EXPECT_TRUE(p.PlaylistSorted);
    EXPECT_EQ(p.redSortButton, c.button);
    EXPECT_FALSE(p.upDownEnabled);
    // The table keeps its own order in OrderNumber: NO ORDER brings it back.
    cmdPL_Click(p, slots, 4);
    EXPECT_EQ(titles(), (std::vector<std::string>{"r1", "j1", "b1", "r2", "j2"}));
    EXPECT_EQ(column(p.table, kOrderNumber), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_FALSE(p.PlaylistSorted);
    EXPECT_EQ(p.redSortButton, -1);
    EXPECT_TRUE(p.upDownEnabled);
}

// Equal keys keep their order in both directions: button 1 gives r1 before r2 and j1 before j2, so
// it is not simply button 0 read backwards.
INSTANTIATE_TEST_SUITE_P(Cases, SortButtons,
                         ::testing::Values(ButtonCase{0, {"b1", "j1", "j2", "r1", "r2"}},
                                           ButtonCase{1, {"r1", "r2", "j1", "j2", "b1"}},
                                           ButtonCase{2, {"j1", "r2", "b1", "r1", "j2"}},
                                           ButtonCase{3, {"j2", "r1", "b1", "r2", "j1"}}));

TEST_F(Sorting, AThenZThenNoOrderIsBackToTheStart) {
    cmdPL_Click(p, slots, 0);
    cmdPL_Click(p, slots, 1);
    EXPECT_EQ(p.redSortButton, 1);
    // The rows are now r1, r2, j1, j2, b1, each still with the number it had at the start.
    EXPECT_EQ(column(p.table, kOrderNumber), (std::vector<std::string>{"1", "4", "2", "5", "3"}))
        << "sorting does not renumber";
    cmdPL_Click(p, slots, 4);
    EXPECT_EQ(titles(), (std::vector<std::string>{"r1", "j1", "b1", "r2", "j2"}));
}

TEST_F(Sorting, OnAnEmptyTableAAndZChangeNothingAndNoOrderOnlyUnsorts) {
    Playlist empty;
    // The state is set as a sort by button 3 leaves it, so that NO ORDER has something to undo.
    empty.redSortButton = 3;
    empty.upDownEnabled = false;
    empty.PlaylistSorted = true;
    empty.SelectedRow = 2;
    for (int k = 0; k < 4; ++k) cmdPL_Click(empty, slots, k);
    EXPECT_EQ(empty.redSortButton, 3);
    EXPECT_FALSE(empty.upDownEnabled);
    EXPECT_TRUE(empty.PlaylistSorted);
    cmdPL_Click(empty, slots, 4);
    EXPECT_EQ(empty.redSortButton, -1);
    EXPECT_TRUE(empty.upDownEnabled);
    EXPECT_FALSE(empty.PlaylistSorted);
    EXPECT_EQ(empty.lblGRIDText, "") << "no RENUM";
    EXPECT_EQ(empty.SelectedRow, 2);
    EXPECT_EQ(empty.table.rowCount(), 0);
}

TEST_F(Sorting, NoOrderPutsTenAfterNine) {
    Playlist big;
    // The numbers run from 12 down to 1. Compared as text, 10 would come before 2, so the expected
    // order needs a comparison by value.
    for (int i = 12; i >= 1; --i)
        big.table.appendRow(song("c", "", "t" + std::to_string(i), std::to_string(i)));
    cmdPL_Click(big, slots, 4);
    std::vector<std::string> expected;
    for (int i = 1; i <= 12; ++i) expected.push_back("t" + std::to_string(i));
    EXPECT_EQ(column(big.table, kTitle), expected);
}

TEST_F(Sorting, SelectedSongIsFoundAndHighlightedAtItsNewPlace) {
    userEntersCell(p, slots, 3, 0);  // r2
    ASSERT_EQ(p.SelectedRow, 3);
    cmdPL_Click(p, slots, 1);
    // r2 has number 4, one more than its SelectedRow of 3, and lands in row 1 behind r1.
    const std::int64_t r = p.table.currentRow();
    EXPECT_EQ(p.table.cell(r, kTitle), "r2");
    EXPECT_EQ(p.table.selectedRow(), r);
    EXPECT_EQ(highlightedRows(p.table), (std::vector<std::int64_t>{r})) << "colours travel";
    EXPECT_EQ(p.table.currentColumn(), 2);
    // Because it keeps the place in the table's own order, the next click can find r2 again, back
    // in row 3.
    EXPECT_EQ(p.SelectedRow, 3) << "read, never written";

    cmdPL_Click(p, slots, 4);
    EXPECT_EQ(p.table.currentRow(), 3);
    EXPECT_EQ(p.table.cell(3, kTitle), "r2");
}

TEST_F(Sorting, NothingSelectedEndsOnTheLastRowWithNoHighlight) {
    // Numbers start at 1, so no song matches a SelectedRow of -1, and the current row ends at 4,
    // the last of five.
    p.SelectedRow = -1;
    cmdPL_Click(p, slots, 0);
    EXPECT_EQ(p.table.currentRow(), 4);
    EXPECT_EQ(p.table.currentColumn(), 0);
    EXPECT_TRUE(highlightedRows(p.table).empty());
}

TEST_F(Sorting, SelectedRowZeroAtStartUpFindsOrderNumberOne) {
    // No cell was entered: 0 is the starting value, and it stands for r1, which this sort puts in
    // row 3.
    ASSERT_EQ(p.SelectedRow, 0);
    cmdPL_Click(p, slots, 0);
    EXPECT_EQ(p.table.cell(p.table.currentRow(), kOrderNumber), "1");
    EXPECT_TRUE(rowHighlighted(p.table, p.table.currentRow()));
}

// CUT and "1" renumber the sorted order, which NO ORDER then keeps.
TEST_F(Sorting, CutAndTopWhileSortedMakeTheSortedOrderTheTablesOwn) {
    cmdPL_Click(p, slots, 0);  // b1 j1 j2 r1 r2
    userEntersCell(p, slots, 4, 0);
    // Here 3 is the top button of cmdMOVE_Click, and the 2 further down is its CUT; neither is a
    // sort button.
    cmdMOVE_Click(p, slots, 3);  // r2 to the top
    EXPECT_EQ(titles(), (std::vector<std::string>{"r2", "b1", "j1", "j2", "r1"}));
    userEntersCell(p, slots, 2, 0);
    cmdMOVE_Click(p, slots, 2);  // cut j1
    EXPECT_TRUE(p.PlaylistSorted);
    // The rows were numbered 1 to 4 after the cut, so sorting by number keeps them in place. By
    // the first numbering they would read r1, b1, r2, j2.
    cmdPL_Click(p, slots, 4);
    EXPECT_EQ(titles(), (std::vector<std::string>{"r2", "b1", "j2", "r1"}));
}

}  // namespace
}  // namespace kelvor::test
