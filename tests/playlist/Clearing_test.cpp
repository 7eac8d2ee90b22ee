/*
 * Checks that cmdCLEAR_Click asks one yes/no question and acts on the answer. After a no it
 * returns an empty optional and leaves the rows, sorting, selection, labels and song marks as they
 * were; after a yes it empties the table, unmarks the songs and returns the new caption. The
 * fixture supplies a library and a small numbered table, and each test scripts its answer in
 * prompts before the call.
 */
#include "playlist/Clearing.h"

#include <gtest/gtest.h>

#include "playlist/Numbering.h"
#include "playlist/RowHighlight.h"
#include "playlist/SlotNames.h"
#include "playlist/Sorting.h"
#include "support/ScriptedPrompts.h"

namespace kelvor::test {
namespace {

class ClearTest : public ::testing::Test {
  protected:
    void SetUp() override {
        library.slot[0].name = "Rock";
        library.slot[1].name = "Jazz";
        for (int k = 0; k < 3; ++k) library.slot[0].list.append(std::to_string(k) + ".mp3", "/r/");
        library.slot[0].countText = "3";
        // Two of the three songs count as taken, so a yes has marks to release and a no has marks
        // to keep.
        library.slot[0].list.setMarked(1, true);
        library.slot[0].list.setMarked(2, true);
        playlist.table.appendRow({"Rock", "b", "t", "/r/1.mp3", "1"});
        playlist.table.appendRow({"Jazz", "a", "t", "/j/1.mp3", "2"});
        playlist.table.appendRow({"Rock", "c", "t", "/r/2.mp3", "3"});
        // RENUM counts rows by slot name, so the names and rows must be in place first. It leaves
        // Rock at 2 and Jazz at 1.
        RENUM(playlist, slotNamesOf(library));
        playlist.lblGRIDRed = true;
    }

    Library library;
    Playlist playlist;
    ScriptedPrompts prompts;
};

TEST_F(ClearTest, NoChangesNothing) {
    const SlotNames names = slotNamesOf(library);
    // Sorting and selecting come before the copies are taken, so the state differs from a fresh
    // Playlist and a reset after "no" would show.
    cmdPL_Click(playlist, names, 2);  // Artist A..Z
    userEntersCell(playlist, names, 1, 1);
    const PlaylistTable before = playlist.table;
    const std::string cat = playlist.lblCATText;
    const std::int64_t selected = playlist.SelectedRow;
    prompts.yesNoAnswers = {false};

    EXPECT_FALSE(cmdCLEAR_Click(playlist, library, 3, prompts).has_value());

    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "Are you sure ?");
    EXPECT_EQ(prompts.asked[0].title, "Clear this PLAYSLIST");
    ASSERT_EQ(playlist.table.rowCount(), 3);
    for (std::int64_t r = 0; r < 3; ++r) {
        EXPECT_EQ(playlist.table.rowCells(r), before.rowCells(r));
        for (int c = 0; c < kColumnCount; ++c)
            EXPECT_EQ(playlist.table.colours(r, c), before.colours(r, c));
    }
    EXPECT_TRUE(playlist.PlaylistSorted);
    EXPECT_EQ(playlist.redSortButton, 2);
    EXPECT_EQ(playlist.SelectedRow, selected);
    EXPECT_EQ(playlist.lblCATText, cat);
    EXPECT_TRUE(playlist.lblGRIDRed);
    EXPECT_EQ(library.slot[0].list.markedCount(), 2);
}

TEST_F(ClearTest, YesOnASortedTableEmptiesItAndFreesEverySong) {
    const SlotNames names = slotNamesOf(library);
    cmdPL_Click(playlist, names, 0);
    ASSERT_TRUE(playlist.PlaylistSorted);
    // Fills lblCATText and selects a row, so the later checks for "" and -1 can fail.
    userEntersCell(playlist, names, 2, 1);
    ASSERT_FALSE(playlist.lblCATText.empty());
    prompts.yesNoAnswers = {true};

    // The library holds three songs but 1234 is passed, which shows that the caption's total comes
    // from the argument.
    const auto caption = cmdCLEAR_Click(playlist, library, 1234, prompts);

    ASSERT_TRUE(caption.has_value());
    EXPECT_EQ(*caption, "Kelvor PLAY LIST MAKER - 1234 song(s) - no play list");
    EXPECT_EQ(playlist.table.rowCount(), 0);
    EXPECT_EQ(playlist.table.currentRow(), -1);
    EXPECT_FALSE(playlist.PlaylistSorted);
    EXPECT_EQ(playlist.redSortButton, -1);
    EXPECT_TRUE(playlist.upDownEnabled);
    EXPECT_EQ(playlist.lblGRIDText, "Empty Playlist");
    EXPECT_FALSE(playlist.lblGRIDRed);
    EXPECT_EQ(playlist.lblCATText, "");
    EXPECT_EQ(playlist.SelectedRow, -1);
    EXPECT_EQ(library.slot[0].list.markedCount(), 0);
    for (std::int64_t j = 0; j < 3; ++j) EXPECT_FALSE(library.slot[0].list.marked(j));
    // No RENUM: the counts of the last one stay.
    EXPECT_EQ(playlist.CategoryRowCount[0], 2);
    EXPECT_EQ(playlist.CategoryRowCount[1], 1);
}

TEST_F(ClearTest, AnEmptyTableStillAsks) {
    Playlist empty;
    // Set by hand so that its return to false is visible even with no rows to remove.
    empty.lblGRIDRed = true;
    prompts.yesNoAnswers = {true};
    const auto caption = cmdCLEAR_Click(empty, library, 0, prompts);
    EXPECT_EQ(prompts.asked.size(), 1u);
    ASSERT_TRUE(caption.has_value());
    EXPECT_EQ(*caption, "Kelvor PLAY LIST MAKER - 0 song(s) - no play list");
    EXPECT_EQ(empty.lblGRIDText, "Empty Playlist");
    EXPECT_FALSE(empty.lblGRIDRed);
    EXPECT_EQ(empty.SelectedRow, -1);
}

}  // namespace
}  // namespace kelvor::test
