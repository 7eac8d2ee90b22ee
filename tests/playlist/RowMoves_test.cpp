/*
 * Clicks the row buttons through cmdMOVE_Click on a small table of songs and checks the title
 * order, the numbering, the current and selected row, the highlight and the labels. The usual path
 * is abcd to build and number the rows, userEntersCell to select one, then the click. The entry
 * has to come first, because a click with SelectedRow at -1 leaves the table untouched. UP, DOWN
 * and top at an edge keep the order but still renumber, and CUT leaves nothing selected.
 */
#include "playlist/RowMoves.h"

#include <gtest/gtest.h>

#include "playlist/Numbering.h"
#include "playlist/PlaylistFixture.h"
#include "playlist/RowHighlight.h"

namespace kelvor::test {
namespace {

// These are the button indexes that cmdMOVE_Click takes; they are unrelated to the indexes of the
// sort buttons.
constexpr int kUp = 0, kDown = 1, kCut = 2, kTop = 3;

const SlotNames kSlots = slotNames({"Rock", "Jazz"});

// Builds at most four rows, as names holds no more. Even rows are Rock and odd rows Jazz, so four
// rows give A and C to Rock, B and D to Jazz.
Playlist abcd(int rows = 3) {
    Playlist p;
    const char* names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < rows; ++i) p.table.appendRow(song(i % 2 ? "Jazz" : "Rock", "", names[i]));
    RENUM(p, kSlots);
    return p;
}

struct MoveCase {
    const char* name;
    int rows;
    int entered;
    int button;
    std::vector<std::string> order;
    int current;  // also SelectedRow and the highlighted row
};

class RowMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(RowMoves, MovedRowTakesTheHighlightAtItsNewPlace) {
    const MoveCase& c = GetParam();
    Playlist p = abcd(c.rows);
    userEntersCell(p, kSlots, c.entered, 1);
    // Taken after the entry and before the move, so the last check shows that moving keeps the
    // label. The assertion below stops two empty labels from passing as equal.
    const std::string label = p.lblCATText;
    ASSERT_FALSE(label.empty());
    cmdMOVE_Click(p, kSlots, c.button);
    EXPECT_EQ(column(p.table, kTitle), c.order);
    EXPECT_EQ(p.table.currentRow(), c.current);
    EXPECT_EQ(p.SelectedRow, c.current);
    EXPECT_EQ(highlightedRows(p.table), (std::vector<std::int64_t>{c.current}));
    EXPECT_TRUE(rowHighlighted(p.table, c.current));
    // Numbers belong to the place and not to the song: after UpOfB, B reads 1 and A reads 2.
    std::vector<std::string> numbers;
    for (int i = 1; i <= c.rows; ++i) numbers.push_back(std::to_string(i));
    EXPECT_EQ(column(p.table, kOrderNumber), numbers);
    EXPECT_EQ(p.lblCATText, label);
}

// TopOfC tells a shift from a swap: A and B each slide down one, giving C, A, B, where a swap with
// the first row would give C, B, A. The last three cases press against an edge, so order and row
// stay as entered.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowMoves,
    ::testing::Values(MoveCase{"UpOfB", 3, 1, kUp, {"B", "A", "C"}, 0},
                      MoveCase{"DownOfB", 3, 1, kDown, {"A", "C", "B"}, 2},
                      MoveCase{"TopOfC", 3, 2, kTop, {"C", "A", "B"}, 0},
                      MoveCase{"DownOfSecondToLast", 4, 2, kDown, {"A", "B", "D", "C"}, 3},
                      MoveCase{"UpOfFirst", 3, 0, kUp, {"A", "B", "C"}, 0},
                      MoveCase{"TopOfFirst", 3, 0, kTop, {"A", "B", "C"}, 0},
                      MoveCase{"DownOfLast", 3, 2, kDown, {"A", "B", "C"}, 2}),
    [](const auto& info) { return info.param.name; });

TEST(RowMove, PassedRowKeepsItsOwnColours) {
    Playlist p = abcd();
    userEntersCell(p, kSlots, 1, 0);
    // A gets its own colours in row 0 and B, the row to be moved, gets some in row 1. After UP, A
    // must still have its pair at row 1, while B has normal colours in column 4 of row 0.
    p.table.setColours(0, 1, {kRed, kBlack});
    p.table.setColours(1, 4, {kRed, kRed});  // the moved row arrives fresh
    cmdMOVE_Click(p, kSlots, kUp);
    EXPECT_EQ(p.table.colours(1, 1), (CellColours{kRed, kBlack}));
    EXPECT_EQ(p.table.colours(0, 4), kNormalColours);
}

TEST(RowMove, BoundaryStillTakesTheSelectedRowAndRenumbers) {
    Playlist p = abcd();
    userEntersCell(p, kSlots, 0, 1);
    // Differs from the entered row 0, so the 2 expected in SelectedRow must come from the table's
    // selected row.
    p.table.setSelectedRow(2);  // as the user left it
    p.table.setCell(1, kOrderNumber, "77");
    cmdMOVE_Click(p, kSlots, kUp);
    EXPECT_EQ(p.SelectedRow, 2);
    EXPECT_EQ(p.table.cell(1, kOrderNumber), "2");
}

TEST(RowMove, NothingAtAllWhileNoRowIsSelected) {
    for (int button : {kUp, kDown, kCut, kTop}) {
        Playlist p = abcd();
        // A valid current row with rows on both sides, so only the SelectedRow of -1 holds the
        // buttons back.
        p.table.setCurrentRow(1);
        p.table.setCell(0, kOrderNumber, "junk");
        p.SelectedRow = -1;
        p.lblCATText = "kept";
        // Empties the log of what the setup did, so that the check after the click sees the click
        // alone.
        p.table.takeChanges();
        cmdMOVE_Click(p, kSlots, button);
        EXPECT_EQ(column(p.table, kTitle), (std::vector<std::string>{"A", "B", "C"}));
        EXPECT_EQ(p.table.cell(0, kOrderNumber), "junk");
        EXPECT_EQ(p.lblCATText, "kept");
        EXPECT_TRUE(p.table.changes().empty()) << "button " << button;
    }
}

TEST(RowMove, CutRemovesTheRowAndSelectsNothing) {
    Playlist p = abcd(4);
    // D sits in row 3 and moves to row 2 once B is cut. Its colours go with it, which is why row 2
    // counts as highlighted although nothing is selected.
    p.table.setColours(3, 0, {kRed, kRed});
    userEntersCell(p, kSlots, 1, 0);
    cmdMOVE_Click(p, kSlots, kCut);
    EXPECT_EQ(column(p.table, kTitle), (std::vector<std::string>{"A", "C", "D"}));
    EXPECT_EQ(column(p.table, kOrderNumber), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(p.SelectedRow, -1);
    EXPECT_EQ(p.lblCATText, "");
    // Jazz held B and D, so one is left.
    EXPECT_EQ(p.CategoryRowCount[1], 1);
    EXPECT_EQ(highlightedRows(p.table), (std::vector<std::int64_t>{2}));
    EXPECT_EQ(p.table.colours(2, 0), (CellColours{kRed, kRed})) << "other rows keep theirs";

    cmdMOVE_Click(p, kSlots, kTop);  // nothing until a row is entered again
    EXPECT_EQ(column(p.table, kTitle), (std::vector<std::string>{"A", "C", "D"}));
}

TEST(RowMove, CutOfTheOnlyRowEmptiesTheTable) {
    Playlist p = abcd(1);
    userEntersCell(p, kSlots, 0, 1);
    cmdMOVE_Click(p, kSlots, kCut);
    EXPECT_EQ(p.table.rowCount(), 0);
    EXPECT_EQ(p.table.currentRow(), -1);
    EXPECT_EQ(p.lblGRIDText, "Song(s) in this PLAYLIST : 0");
    EXPECT_EQ(p.lblCATText, "");
    EXPECT_EQ(p.SelectedRow, -1);
    EXPECT_EQ(p.CategoryRowCount[0], 0);
}

// Before any playlist exists SelectedRow is 0: UP, DOWN and "1" keep it and renumber
// nothing; CUT still selects nothing, as it always does.
TEST(RowMove, OnTheEmptyTableOnlyCutChangesAnything) {
    for (int button : {kUp, kDown, kTop}) {
        Playlist p;
        // No row backs this count, so a recount would turn it into 0; the 4 found afterwards shows
        // that none took place.
        p.CategoryRowCount[0] = 4;
        cmdMOVE_Click(p, kSlots, button);
        EXPECT_EQ(p.SelectedRow, 0) << "button " << button;
        EXPECT_EQ(p.lblGRIDText, "") << "button " << button;
        EXPECT_EQ(p.CategoryRowCount[0], 4) << "button " << button;
        EXPECT_TRUE(p.table.changes().empty()) << "button " << button;
    }
    Playlist p;
    cmdMOVE_Click(p, kSlots, kCut);
    EXPECT_EQ(p.SelectedRow, -1);
}

}  // namespace
}  // namespace kelvor::test
