#include "playlist/RowHighlight.h"

#include <gtest/gtest.h>

#include "playlist/Numbering.h"
#include "playlist/PlaylistFixture.h"
#include "playlist/Sorting.h"

namespace kelvor::test {
namespace {

class RowHighlight : public ::testing::Test {
  protected:
    void SetUp() override {
        fill(p, {song("Pop", "", "0"), song("Jazz", "", "1"), song("Rock", "", "2"),
                 song("Rock", "", "3"), song("Loaded", "", "4"), song("Pop", "", "5")});
        RENUM(p, slots);
        p.CategoryRowCount[3] = 12;
    }
    SlotNames slots = slotNames({"Pop", "Jazz", "Blues", "Rock", "Rock"});
    Playlist p;
};

TEST_F(RowHighlight, EnteringARowHighlightsItAndShowsItsCategory) {
    userEntersCell(p, slots, 2, 1);
    EXPECT_EQ(highlightedRows(p.table), (std::vector<std::int64_t>{2}));
    EXPECT_TRUE(rowHighlighted(p.table, 2));
    EXPECT_EQ(p.SelectedRow, 2);
    EXPECT_EQ(p.lblCATText, "Rock : 12 song(s)") << "slot 3 wins over slot 4";

    // Another cell of the same row: the leave empties, the enter sets again.
    userEntersCell(p, slots, 2, 0);
    EXPECT_TRUE(rowHighlighted(p.table, 2));
    EXPECT_EQ(p.lblCATText, "Rock : 12 song(s)");

    // Going to row 5 gives row 2 its normal colours back.
    userEntersCell(p, slots, 5, 0);
    EXPECT_EQ(highlightedRows(p.table), (std::vector<std::int64_t>{5}));
    EXPECT_EQ(p.lblCATText, "Pop : 2 song(s)");
    EXPECT_EQ(p.SelectedRow, 5);
}

TEST_F(RowHighlight, ClickingTheCurrentCellDoesNothing) {
    userEntersCell(p, slots, 2, 1);
    p.lblCATText = "unchanged";
    p.table.takeChanges();
    userEntersCell(p, slots, 2, 2);  // the highlight left column 2 current
    EXPECT_EQ(p.lblCATText, "unchanged");
    EXPECT_TRUE(p.table.changes().empty());
}

// A click on the current cell is an entry when its row does not carry the highlight
// (as after a build, where row 0, column 0 is current), and nothing when it does.
TEST_F(RowHighlight, ClickingTheCurrentCellEntersItOnlyWhenItsRowIsNotHighlighted) {
    ASSERT_EQ(p.table.currentRow(), 0);
    ASSERT_EQ(p.table.currentColumn(), 0);
    p.SelectedRow = -1;
    p.lblCATText = "stale";
    userClicksCell(p, slots, 0, 0);
    EXPECT_EQ(highlightedRows(p.table), (std::vector<std::int64_t>{0}));
    EXPECT_EQ(p.SelectedRow, 0);
    EXPECT_EQ(p.lblCATText, "Pop : 2 song(s)");

    p.lblCATText = "unchanged";
    p.table.takeChanges();
    userClicksCell(p, slots, 0, p.table.currentColumn());
    EXPECT_EQ(p.lblCATText, "unchanged");
    EXPECT_TRUE(p.table.changes().empty());

    // A row of no slot: the leave empties lblCAT and the entry leaves it empty.
    userClicksCell(p, slots, 4, 1);
    UNHILITEROW(p);
    p.lblCATText = "stale";
    userClicksCell(p, slots, 4, p.table.currentColumn());
    EXPECT_EQ(highlightedRows(p.table), (std::vector<std::int64_t>{4}));
    EXPECT_EQ(p.lblCATText, "");

    // A click elsewhere is an entry as before.
    userClicksCell(p, slots, 2, 1);
    EXPECT_EQ(highlightedRows(p.table), (std::vector<std::int64_t>{2}));
    EXPECT_EQ(p.SelectedRow, 2);
}

TEST_F(RowHighlight, RowOfNoSlotIsSelectedWithAnEmptyLabel) {
    userEntersCell(p, slots, 2, 1);
    userEntersCell(p, slots, 4, 1);
    EXPECT_EQ(highlightedRows(p.table), (std::vector<std::int64_t>{4}));
    EXPECT_EQ(p.SelectedRow, 4);
    EXPECT_EQ(p.lblCATText, "");
}

TEST_F(RowHighlight, SelectedRowComesFromTheOrderNumberWhileSorted) {
    p.table.setCell(5, kCategory, "Aaa");  // row 5, OrderNumber 6, sorts first
    cmdPL_Click(p, slots, 0);
    ASSERT_EQ(p.table.cell(0, kOrderNumber), "6");
    userEntersCell(p, slots, 0, 0);
    EXPECT_EQ(p.SelectedRow, 5);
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
