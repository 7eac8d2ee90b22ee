/*
 * Drives PlaylistTable through its public calls and checks cells, colours, current row, sort order
 * and the change log. Rows get distinct paths or titles where a test has to follow them, so a
 * column read back shows where each one went. The log tests take the changes once to start from an
 * empty log, apply operations, and replay the new entries on the earlier paths. The sort suites
 * feed a category column through one parameterised test, and the long random run keeps a plain
 * shadow copy that is changed in step with the table.
 */
#include "playlist/PlaylistTable.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <numeric>
#include <random>

#include "playlist/PlaylistFixture.h"

namespace kelvor::test {
namespace {

// The index in the title makes each path unique ("/music/t0.mp3", "/music/t1.mp3" and so on), so
// rows of equal category can still be told apart.
PlaylistTable tableOf(const std::vector<std::string>& categories) {
    PlaylistTable table;
    for (std::size_t i = 0; i < categories.size(); ++i)
        table.appendRow(song(categories[i], "", "t" + std::to_string(i)));
    return table;
}

// Replays a change log on the paths of the rows as they were, the way a view follows
// it; the result must be the table's rows, with the inserted ones in their places.
void expectLogReplaysTo(std::vector<std::string> shadow, const std::vector<TableChange>& log,
                        const PlaylistTable& table) {
    for (const TableChange& c : log) {
        switch (c.kind) {
            case TableChange::Kind::RowsInserted:
                // An insert may start at the size itself, which means the end of the table.
                // Entries are applied in log order, so each index refers to the rows as the
                // entries before it left them.
                ASSERT_LE(c.first, static_cast<std::int64_t>(shadow.size()));
                shadow.insert(shadow.begin() + c.first, static_cast<std::size_t>(c.count), "<new>");
                break;
            case TableChange::Kind::RowsRemoved:
                ASSERT_LE(c.first + c.count, static_cast<std::int64_t>(shadow.size()));
                shadow.erase(shadow.begin() + c.first, shadow.begin() + c.first + c.count);
                break;
            case TableChange::Kind::RowMoved: {
                // The text is copied out before the erase shifts the rows. The target counts
                // positions after the row was taken out: moving row 0 of a, b, c, d to 3 leaves b,
                // c, d, and inserting at 3 gives b, c, d, a.
                const std::string moved = shadow[static_cast<std::size_t>(c.first)];
                shadow.erase(shadow.begin() + c.first);
                shadow.insert(shadow.begin() + c.to, moved);
                break;
            }
            case TableChange::Kind::RowsReordered: {
                // The entry maps each old index to its new one, the inverse of what reorder()
                // takes, so the loop writes to the mapped place instead of reading from it. The
                // sizes must match first, because both vectors are indexed by the same r.
                ASSERT_EQ(c.oldToNew.size(), shadow.size());
                std::vector<std::string> next(shadow.size());
                for (std::size_t r = 0; r < shadow.size(); ++r)
                    next[static_cast<std::size_t>(c.oldToNew[r])] = shadow[r];
                shadow = next;
                break;
            }
            case TableChange::Kind::CellsChanged:
                // Changed cells move no row, so the shadow stays as it is and only the range is
                // checked against the current size.
                EXPECT_LE(c.first + c.count, static_cast<std::int64_t>(shadow.size()));
                break;
            case TableChange::Kind::Reset:
                shadow.assign(static_cast<std::size_t>(c.count), "<new>");
                break;
        }
    }
    ASSERT_EQ(static_cast<std::int64_t>(shadow.size()), table.rowCount());
    for (std::size_t r = 0; r < shadow.size(); ++r) {
        // The log says how many rows came in but not their texts, so a placeholder only holds its
        // place. Every row that was there before must show up with its own path at exactly this
        // index.
        if (shadow[r] != "<new>") {
            EXPECT_EQ(shadow[r], table.cell(static_cast<std::int64_t>(r), kFilePath))
                << "row " << r;
        }
    }
}

TEST(PlaylistTable, RowsGoInAsFiveCellsAndACellMayHoldATab) {
    PlaylistTable table;
    table.appendRow({"Rock", "Art\tist", "Ti\ttle", "/m/a\tb.mp3", "1"});
    table.insertRow(0, song("Jazz", "x", "first"));
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.cell(1, kArtist), "Art\tist");
    EXPECT_EQ(table.cell(1, kFilePath), "/m/a\tb.mp3");
    EXPECT_EQ(table.cell(1, kOrderNumber), "1");
    // rowText() joins the cells with tabs and does not escape tabs inside them, so its result
    // cannot be split back into five cells. rowCells() is the way to get them whole.
    EXPECT_EQ(table.rowText(1), "Rock\tArt\tist\tTi\ttle\t/m/a\tb.mp3\t1");
    for (int c = 0; c < kColumnCount; ++c) EXPECT_EQ(table.colours(0, c), kNormalColours);

    // Through a move and a sort the row stays whole.
    table.moveRow(1, 0);
    table.sort(kCategory, SortOrder::Descending);
    EXPECT_EQ(table.rowCells(0), (RowCells{"Rock", "Art\tist", "Ti\ttle", "/m/a\tb.mp3", "1"}));
}

TEST(PlaylistTable, FirstRowMakesACurrentCellAndSettingTheCurrentRowSelectsIt) {
    PlaylistTable table;
    EXPECT_EQ(table.currentRow(), -1);
    EXPECT_EQ(table.selectedRow(), -1);
    table.appendRow(song("a", "", "1"));
    EXPECT_EQ(table.currentRow(), 0);
    EXPECT_EQ(table.selectedRow(), 0);
    table.appendRow(song("a", "", "2"));
    table.appendRow(song("a", "", "3"));
    // The selection can move without the current row, but not the other way round:
    // setCurrentRow(1) below pulls the selection from 2 to 1.
    table.setSelectedRow(2);
    EXPECT_EQ(table.currentRow(), 0);
    table.setCurrentRow(1);
    EXPECT_EQ(table.selectedRow(), 1);
    table.setCurrentRow(7);  // out of range: nothing
    EXPECT_EQ(table.currentRow(), 1);
}

// The expected row is the old index, capped at the last row left. With {5, 4, 4, 3} four rows
// remain and 4 becomes 3; with {5, 3, 0, 3} the index still fits, so it stays 3 although another
// song is there now. With no row left it is -1.
struct RemoveCase {
    int rows;
    int current;
    int removed;
    int expectedCurrent;
};

class PlaylistTableRemove : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(PlaylistTableRemove, CurrentRowKeepsItsIndexElseGoesToTheLastRow) {
    const RemoveCase p = GetParam();
    PlaylistTable table = tableOf(std::vector<std::string>(static_cast<std::size_t>(p.rows), "c"));
    table.setCurrentRow(p.current);
    // Read before the removal, since this text must afterwards be found one row higher. When the
    // last row goes, both this read and the later one are past the end and must give the same
    // text.
    const std::string below(table.cell(p.removed + 1, kFilePath));
    table.removeRow(p.removed);
    EXPECT_EQ(table.rowCount(), p.rows - 1);
    EXPECT_EQ(table.currentRow(), p.expectedCurrent);
    EXPECT_EQ(table.selectedRow(), p.expectedCurrent);
    EXPECT_EQ(table.cell(p.removed, kFilePath), below) << "the rows below move up";
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaylistTableRemove,
                         ::testing::Values(RemoveCase{5, 2, 2, 2},     // at the current row
                                           RemoveCase{5, 3, 0, 3},     // above it
                                           RemoveCase{5, 4, 4, 3},     // the last, current
                                           RemoveCase{5, 1, 4, 1},     // the last, not current
                                           RemoveCase{1, 0, 0, -1}));  // the only row

TEST(PlaylistTable, RemoveRowsTakesScatteredRowsInOnePass) {
    PlaylistTable table = tableOf({"a", "b", "c", "d", "e", "f", "g"});
    std::vector<std::string> before = column(table, kFilePath);
    table.takeChanges();
    table.setCurrentRow(6);
    // The indices name rows as they were before the call and must ascend. Taking 1, 2, 4 and 6 out
    // of a to g leaves a, d and f, and the current row 6 falls back to the new last row, 2.
    table.removeRows({1, 2, 4, 6});
    EXPECT_EQ(column(table, kCategory), (std::vector<std::string>{"a", "d", "f"}));
    EXPECT_EQ(table.currentRow(), 2);
    expectLogReplaysTo(before, table.takeChanges(), table);

    table.removeRows({2, 1});  // not ascending: nothing
    EXPECT_EQ(table.rowCount(), 3);
}

TEST(PlaylistTable, MoveRowCarriesColoursAndInsertsKeepTheCurrentIndex) {
    PlaylistTable table = tableOf({"a", "b", "c", "d"});
    table.setColours(0, 1, kHighlightColours);
    table.setCurrentRow(2);
    // The second argument is the index the row has in the end. The colour set on row a goes with
    // it to row 3, but the current row is a position, not a song: it stays 2 while the row there
    // changes from c to d.
    table.moveRow(0, 3);
    EXPECT_EQ(column(table, kCategory), (std::vector<std::string>{"b", "c", "d", "a"}));
    EXPECT_EQ(table.colours(3, 1), kHighlightColours);
    EXPECT_EQ(table.colours(0, 1), kNormalColours);
    table.moveRow(3, 1);
    EXPECT_EQ(column(table, kCategory), (std::vector<std::string>{"b", "a", "c", "d"}));
    EXPECT_EQ(table.currentRow(), 2);
    table.insertRow(0, song("z", "", "z"));
    EXPECT_EQ(table.currentRow(), 2);
}

// The name becomes part of the test's name through the lambda given to each suite, so it must be
// unique within its suite and made of letters and digits only.
struct SortCase {
    const char* name;
    std::vector<std::string> keys;
    SortOrder order;
    std::vector<std::string> expected;
};

class PlaylistTableSort : public ::testing::TestWithParam<SortCase> {};

// Only the category column holds the keys. The other columns are not compared, so cells equal in
// value, such as "5" and "+5", must come out in the order they went in.
TEST_P(PlaylistTableSort, GenericOrder) {
    const SortCase& p = GetParam();
    PlaylistTable table = tableOf(p.keys);
    table.sort(kCategory, p.order);
    EXPECT_EQ(column(table, kCategory), p.expected);
}

// In these cases a number is an optional sign, digits and at most one point; a space, an exponent
// or a second point makes the cell a text. Numbers compare by value, so 9 comes before 10, and
// exactly at any length shown, beyond what a double holds. Texts follow all numbers when ascending
// and precede them when descending.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaylistTableSort,
    ::testing::Values(
        SortCase{
            "Names", {"Rock", "Jazz", "Blues"}, SortOrder::Ascending, {"Blues", "Jazz", "Rock"}},
        SortCase{"NamesDown",
                 {"Rock", "Blues", "Jazz"},
                 SortOrder::Descending,
                 {"Rock", "Jazz", "Blues"}},
        SortCase{"NumbersByValue",
                 {"10", "9", "1", "100", "2"},
                 SortOrder::Ascending,
                 {"1", "2", "9", "10", "100"}},
        SortCase{"SignsPointsAndZeros",
                 {"2.5", "-1", "3", "0", "-10", "+2", "0.25"},
                 SortOrder::Ascending,
                 {"-10", "-1", "0", "0.25", "+2", "2.5", "3"}},
        SortCase{"LongNumbersExactly",
                 {"123456789012345678902", "123456789012345678901"},
                 SortOrder::Ascending,
                 {"123456789012345678901", "123456789012345678902"}},
        // A number before every text, so the order is total: 70 < 2000 < 60s < 70s.
        SortCase{"NumbersBeforeTexts",
                 {"60s", "2000", "70", "70s", " 5", "5 "},
                 SortOrder::Ascending,
                 {"70", "2000", " 5", "5 ", "60s", "70s"}},
        SortCase{"TextsBeforeNumbersDown",
                 {"60s", "2000", "70"},
                 SortOrder::Descending,
                 {"60s", "2000", "70"}},
        // Case and accents count only between texts that are otherwise
        // equal, and then by their bytes.
        SortCase{"CaseDoesNotCount",
                 {"banana", "Apple", "cherry", "BANANA", "apple"},
                 SortOrder::Ascending,
                 {"Apple", "apple", "BANANA", "banana", "cherry"}},
        SortCase{"AccentsSortWithTheirBaseLetter",
                 {"Zouk", "Elsa",
                  "\xc3\x89"
                  "dith",
                  "Eddy", "\xc3\xa9lectro", "Electro", "\xc3\x89lectro", "electro"},
                 SortOrder::Ascending,
                 {"Eddy",
                  "\xc3\x89"
                  "dith",
                  "Electro", "electro", "\xc3\x89lectro", "\xc3\xa9lectro", "Elsa", "Zouk"}},
        SortCase{"LettersThatSortAsTwo",
                 {"Strasse",
                  "Stra\xc3\x9f"
                  "e",
                  "Strat", "\xc3\x86ther", "Aether", "Ad", "\xc5\x92uvre", "Oeuvre", "Off",
                  "\xc3\x98re", "Ore", "Orb",
                  "\xc3\x87"
                  "a",
                  "Ca", "Cb"},
                 SortOrder::Ascending,
                 {"Ad", "Aether", "\xc3\x86ther", "Ca",
                  "\xc3\x87"
                  "a",
                  "Cb", "Oeuvre", "\xc5\x92uvre", "Off", "Orb", "Ore", "\xc3\x98re", "Strasse",
                  "Stra\xc3\x9f"
                  "e",
                  "Strat"}},
        // A byte that is no UTF-8 comes after every character (ÿ is a y).
        SortCase{"InvalidBytesLast",
                 {"\xff", "z", "\xc3\xbf", "\xc3"},
                 SortOrder::Ascending,
                 {"\xc3\xbf", "z", "\xc3", "\xff"}},
        SortCase{"NotNumbers",
                 {"1.2.3", "-", ".", "1e3", "5"},
                 SortOrder::Ascending,
                 {"5", "-", ".", "1.2.3", "1e3"}}),
    [](const auto& info) { return info.param.name; });

// Columns of whole numbers only. A sign, leading zeros and -0 do not change the value, so
// such cells keep their order either way.
INSTANTIATE_TEST_SUITE_P(
    WholeNumbers, PlaylistTableSort,
    ::testing::Values(
        SortCase{"EqualInValue",
                 {"5", "+5", "-0", "0", "007", "7", "-3", "+0"},
                 SortOrder::Ascending,
                 {"-3", "-0", "0", "+0", "5", "+5", "007", "7"}},
        SortCase{"EqualInValueDown",
                 {"5", "+5", "-0", "0", "007", "7", "-3", "+0"},
                 SortOrder::Descending,
                 {"007", "7", "5", "+5", "-0", "0", "+0", "-3"}},
        SortCase{"FarApart",
                 {"999999999999999999", "-999999999999999999", "12", "+999999999999999999", "-1"},
                 SortOrder::Ascending,
                 {"-999999999999999999", "-1", "12", "999999999999999999", "+999999999999999999"}},
        SortCase{"FarApartDown",
                 {"999999999999999999", "-999999999999999999", "12", "+999999999999999999", "-1"},
                 SortOrder::Descending,
                 {"999999999999999999", "+999999999999999999", "12", "-1", "-999999999999999999"}},
        SortCase{"BeyondEighteenDigits",
                 {"1000000000000000000", "999999999999999999", "-1000000000000000001",
                  "0999999999999999999"},
                 SortOrder::Ascending,
                 {"-1000000000000000001", "999999999999999999", "0999999999999999999",
                  "1000000000000000000"}},
        SortCase{"BeyondEighteenDigitsDown",
                 {"1000000000000000000", "999999999999999999", "-1000000000000000001",
                  "0999999999999999999"},
                 SortOrder::Descending,
                 {"1000000000000000000", "999999999999999999", "0999999999999999999",
                  "-1000000000000000001"}},
        // A text after the numbers sends the whole column through the general rule.
        SortCase{"ThenOneText",
                 {"3", "+1", "2", "1", "x"},
                 SortOrder::Descending,
                 {"x", "3", "2", "+1", "1"}}),
    [](const auto& info) { return info.param.name; });

// Pairs that a double cannot tell apart still compare by their digits.
INSTANTIATE_TEST_SUITE_P(Precision, PlaylistTableSort,
                         ::testing::Values(SortCase{
                             "CloserThanADouble",
                             {"9007199254740993", "x", "0.30000000000000001", "9007199254740992",
                              "0.3", "-0.30000000000000001", "-0.3"},
                             SortOrder::Ascending,
                             {"-0.30000000000000001", "-0.3", "0.3", "0.30000000000000001",
                              "9007199254740992", "9007199254740993", "x"}}),
                         [](const auto& info) { return info.param.name; });

// Every column holds UTF-8 text, so the tag texts sort as the category names do: an
// accented letter with its base letter, Œ as OE, ß as ss, other scripts by code point,
// and a byte that is no UTF-8 after every letter.
TEST(PlaylistTable, ArtistAndCategoryCellsSortAsUtf8Text) {
    const std::vector<std::string> texts = {"Zouk",
                                            "\u00C9dith",
                                            "Eddy",
                                            "\u0152uvre",
                                            "Off",
                                            "Stra\u00DFe",
                                            "Strat",
                                            "\u0160a",
                                            "Sb",
                                            "\u65E5\u672C",
                                            "\u0411\u0430\u043D\u0434\u0430",
                                            "\xC9x"};
    // Œuvre is placed as OEuvre, before Off because E comes before F; Ša as Sa, before Sb; Straße
    // as Strasse, before Strat. The last text starts with a lead byte that has no continuation
    // byte after it, so it is not UTF-8 and comes even after the Japanese text.
    const std::vector<std::string> sorted = {
        "Eddy",         "\u00C9dith",  "\u0152uvre", "Off",  "\u0160a",
        "Sb",           "Stra\u00DFe", "Strat",      "Zouk", "\u0411\u0430\u043D\u0434\u0430",
        "\u65E5\u672C", "\xC9x"};
    for (const int c : {kArtist, kCategory}) {
        SCOPED_TRACE(c);
        // A new table for each column lets both sorts start from the same unsorted rows. The text
        // stands in artist and category alike, so one expected list serves both.
        PlaylistTable table;
        for (const std::string& t : texts) table.appendRow(song(t, t, t));
        table.sort(c, SortOrder::Ascending);
        EXPECT_EQ(column(table, c), sorted);
    }
}

TEST(PlaylistTable, SortIsStableBothWaysAndColoursTravel) {
    PlaylistTable table;
    table.appendRow(song("b", "", "b1"));
    table.appendRow(song("a", "", "a1"));
    table.appendRow(song("B", "", "B"));
    table.appendRow(song("007", "", "seven"));
    table.appendRow(song("7", "", "7"));
    table.appendRow(song("b", "", "b2"));
    table.setColours(2, 0, kHighlightColours);
    // B comes before b by its byte, b1 and b2 have equal keys, and 007 equals 7 in value. The
    // titles tell such rows apart, and the highlight set on B must be found at its new row, 3.
    table.sort(kCategory, SortOrder::Ascending);
    EXPECT_EQ(column(table, kTitle),
              (std::vector<std::string>{"seven", "7", "a1", "B", "b1", "b2"}));
    EXPECT_EQ(table.colours(3, 0), kHighlightColours);
    // Descending order is not the ascending result read backwards: that would put b2 before b1 and
    // 7 before 007. Rows with equal keys keep their order in this direction too.
    table.sort(kCategory, SortOrder::Descending);
    EXPECT_EQ(column(table, kTitle),
              (std::vector<std::string>{"b1", "b2", "B", "a1", "seven", "7"}));
    EXPECT_EQ(table.colours(2, 0), kHighlightColours);
}

TEST(PlaylistTable, ChangeLogReplaysEachOperation) {
    PlaylistTable table = tableOf({"c", "a", "d", "b", "e"});
    std::vector<std::string> before = column(table, kFilePath);
    std::vector<TableChange> log = table.takeChanges();
    ASSERT_EQ(log.size(), 1u) << "appends make one entry";
    EXPECT_EQ(log[0].kind, TableChange::Kind::RowsInserted);
    EXPECT_EQ(log[0].count, 5);
    EXPECT_TRUE(table.changes().empty());

    // The sort gives a, b, c, d, e and the move a, e, b, c, d. The inserts put x at 2 and y right
    // behind it at 3, and removing row 0 leaves e, x, y, b, c, d.
    table.sort(kCategory, SortOrder::Ascending);
    table.moveRow(4, 1);
    table.insertRow(2, song("x", "", "x"));
    table.insertRow(3, song("y", "", "y"));
    table.removeRow(0);
    // The order cells were empty, so each write is a real change. Six writes to neighbouring rows
    // of one column grow into a single entry, which makes five in all: reorder, move, insert,
    // remove and cells.
    for (std::int64_t r = 0; r < table.rowCount(); ++r) table.setCell(r, kOrderNumber, "n");
    log = table.takeChanges();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[2].count, 2) << "the second insert extends the first";
    EXPECT_EQ(log[4].kind, TableChange::Kind::CellsChanged);
    EXPECT_EQ(log[4].first, 0);
    EXPECT_EQ(log[4].count, table.rowCount());
    EXPECT_EQ(log[4].firstColumn, kOrderNumber);
    // The paths in "before" belong to the moment the log was last taken, so they fit only a log
    // that starts there. Taking the changes in between would break the replay.
    expectLogReplaysTo(before, log, table);

    // A text written unchanged and an identity reorder record nothing.
    table.setCell(0, kOrderNumber, "n");
    // Every order cell holds "n" by now, so a stable sort has nothing to move.
    table.sort(kOrderNumber, SortOrder::Ascending);
    EXPECT_TRUE(table.changes().empty());

    table.clear();
    log = table.takeChanges();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, TableChange::Kind::Reset);
    EXPECT_EQ(table.currentRow(), -1);
}

TEST(PlaylistTable, ReorderTakesOnlyAPermutation) {
    PlaylistTable table = tableOf({"a", "b", "c"});
    table.takeChanges();
    // The first list names row 0 twice and never row 2, the second is too short. Both are ignored
    // as a whole: no row moves and nothing is logged.
    table.reorder({0, 0, 1});
    table.reorder({0, 1});
    EXPECT_TRUE(table.changes().empty());
    // The argument says for each new row which old row it takes, so {2, 0, 1} gives c, a, b. The
    // log holds the inverse, {1, 2, 0}: old row 0 is now at 1, 1 at 2 and 2 at 0.
    table.reorder({2, 0, 1});
    EXPECT_EQ(column(table, kCategory), (std::vector<std::string>{"c", "a", "b"}));
    ASSERT_EQ(table.changes().size(), 1u);
    EXPECT_EQ(table.changes()[0].oldToNew, (std::vector<std::int64_t>{1, 2, 0}));
}

// The table against a plain copy of what it was told, over a long run of every kind of
// change: texts of every length (OrderNumbers on both sides of what a row holds inside
// itself, texts larger than a store block), rewritten often enough that the store is
// copied afresh many times, colours and playing times travelling with their rows, and
// copies that must keep their texts when the original is changed or gone.
TEST(PlaylistTable, EveryCellKeepsWhatItWasGivenThroughEveryChange) {
    // A row inserted below gets value-initialised colours here and none in the table, so the
    // comparison also requires that a new row reports exactly that default.
    struct ShadowRow {
        RowCells cells;
        std::array<CellColours, kColumnCount> colours{};
        std::int64_t seconds = -1;
    };
    // The fixed seed repeats the same run on the same standard library, so the step number in a
    // failure message is enough to find the failing change again.
    std::mt19937 rng(17);
    // Gives an index from 0 to n - 1. n must not be 0, because n - 1 would wrap around to the
    // largest size.
    auto pick = [&rng](std::size_t n) {
        return static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng));
    };
    // The text with a NUL needs its length of 10 spelled out, or the constructor would stop after
    // "nul". The copy step below uses the long text by its index, 10, so new texts must not go in
    // before it.
    const std::vector<std::string> texts = {"",
                                            "1",
                                            "1234567",
                                            "12345678",
                                            "99999999999",
                                            "Rock",
                                            "Pop",
                                            "a\tb",
                                            std::string("nul\0inside", 10),
                                            "/music/Rock/Artist/Album/01 - Title.mp3",
                                            std::string(300 * 1024, 'x'),
                                            std::string(40, '\xE9')};
    const std::vector<CellColours> colours = {kNormalColours, kHighlightColours, {1, 2}, {3, 4}};
    auto someRow = [&] {
        RowCells cells;
        for (std::string& c : cells) c = texts[pick(texts.size())];
        return cells;
    };

    PlaylistTable table;
    std::vector<ShadowRow> shadow;
    // An ASSERT in here leaves only the lambda, not the test. The loop therefore asks for a fatal
    // failure itself and stops at the first step that went wrong.
    auto expectSame = [&](const PlaylistTable& t, const std::vector<ShadowRow>& rows, int step) {
        ASSERT_EQ(t.rowCount(), static_cast<std::int64_t>(rows.size())) << "step " << step;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const auto row = static_cast<std::int64_t>(r);
            ASSERT_EQ(t.seconds(row), rows[r].seconds) << "step " << step << " row " << r;
            for (int c = 0; c < kColumnCount; ++c) {
                const auto k = static_cast<std::size_t>(c);
                ASSERT_EQ(t.cell(row, c), rows[r].cells[k]) << "step " << step << " row " << r;
                ASSERT_EQ(t.colours(row, c), rows[r].colours[k]) << "step " << step;
            }
        }
    };

    for (int step = 0; step < 4000; ++step) {
        const std::size_t n = shadow.size();
        // Below four rows the step is always an append, so every other branch can call pick(n)
        // with n at least 4. From there on, of ten values, 0 appends, 1 inserts, 2 to 4 write
        // cells, 5 sets colours and seconds, 6 and 7 remove, 8 moves, and 9 reorders or copies.
        const std::size_t op = n < 4 ? 0 : pick(10);
        if (op <= 1) {
            const RowCells cells = someRow();
            const std::int64_t seconds = static_cast<std::int64_t>(pick(5000)) - 1;
            // The position may be n itself, one more than the valid row indices, because an insert
            // there adds the row at the end.
            const std::size_t at = op == 0 ? n : pick(n + 1);
            table.insertRow(static_cast<std::int64_t>(at), cells, seconds);
            shadow.insert(shadow.begin() + static_cast<std::ptrdiff_t>(at), {cells, {}, seconds});
        } else if (op <= 4) {
            const std::size_t r = pick(n);
            const int c = static_cast<int>(pick(kColumnCount));
            // Now and then a cell takes the text of another cell of the table.
            const std::string text =
                pick(4) == 0 ? std::string(table.cell(static_cast<std::int64_t>(pick(n)), c))
                             : texts[pick(texts.size())];
            if (pick(4) == 0) {
                // What cell() returns goes straight into setCell(), with no string in between, so
                // source and target lie in the same table. The write must give the right text even
                // if making room for it moves the stored texts. Row 0 takes its text from the last
                // row.
                table.setCell(static_cast<std::int64_t>(r), c,
                              table.cell(static_cast<std::int64_t>(r == 0 ? n - 1 : r - 1), c));
                shadow[r].cells[static_cast<std::size_t>(c)] =
                    shadow[r == 0 ? n - 1 : r - 1].cells[static_cast<std::size_t>(c)];
            } else {
                table.setCell(static_cast<std::int64_t>(r), c, text);
                shadow[r].cells[static_cast<std::size_t>(c)] = text;
            }
        } else if (op == 5) {
            const std::size_t r = pick(n);
            const int c = static_cast<int>(pick(kColumnCount));
            const CellColours colour = colours[pick(colours.size())];
            table.setColours(static_cast<std::int64_t>(r), c, colour);
            shadow[r].colours[static_cast<std::size_t>(c)] = colour;
            const std::int64_t seconds = static_cast<std::int64_t>(pick(100000)) - 1;
            table.setSeconds(static_cast<std::int64_t>(r), seconds);
            shadow[r].seconds = seconds;
        } else if (op == 6) {
            const std::size_t r = pick(n);
            table.removeRow(static_cast<std::int64_t>(r));
            shadow.erase(shadow.begin() + static_cast<std::ptrdiff_t>(r));
        } else if (op == 7) {
            std::vector<std::int64_t> gone;
            // Walking upwards gives the ascending list that removeRows() needs. The list can be
            // empty, and then no row may go.
            for (std::size_t r = 0; r < n; ++r)
                if (pick(5) == 0) gone.push_back(static_cast<std::int64_t>(r));
            table.removeRows(gone);
            // The shadow loses its rows from the back, so the smaller indices still to come stay
            // valid.
            for (auto it = gone.rbegin(); it != gone.rend(); ++it)
                shadow.erase(shadow.begin() + static_cast<std::ptrdiff_t>(*it));
        } else if (op == 8) {
            const std::size_t from = pick(n);
            const std::size_t to = pick(n);
            table.moveRow(static_cast<std::int64_t>(from), static_cast<std::int64_t>(to));
            // Copied before the erase, which would leave a reference pointing at another row.
            // Inserting at "to" after the erase matches moveRow(), where the target is the final
            // index, and works for equal indices too.
            const ShadowRow moved = shadow[from];
            shadow.erase(shadow.begin() + static_cast<std::ptrdiff_t>(from));
            shadow.insert(shadow.begin() + static_cast<std::ptrdiff_t>(to), moved);
        } else if (pick(2) == 0) {
            std::vector<std::int64_t> newToOld(n);
            std::iota(newToOld.begin(), newToOld.end(), 0);
            std::shuffle(newToOld.begin(), newToOld.end(), rng);
            table.reorder(newToOld);
            std::vector<ShadowRow> next;
            // Row k of the new order is old row newToOld[k], the same direction as the argument of
            // reorder().
            for (const std::int64_t old : newToOld)
                next.push_back(shadow[static_cast<std::size_t>(old)]);
            shadow = std::move(next);
        } else {
            // A copy stands on its own: the original is changed, then replaced by it.
            PlaylistTable copy = table;
            const std::vector<ShadowRow> before = shadow;
            // The long text is written and the whole table cleared before the copy is compared, so
            // the copy must not rely on storage the original can change or release.
            table.setCell(0, kFilePath, texts[10]);
            table.clear();
            expectSame(copy, before, step);
            // The same is then asked the other way round: the table takes the copy's rows, the
            // copy is cleared, and the comparison at the end of the step must still find every
            // text in the table.
            table = copy;
            copy.clear();
        }
        // Steps that remove, move, reorder or copy rows are compared at once. Inserts and cell
        // writes are compared at every 37th step or with the next such change.
        if (step % 37 == 0 || op >= 6) expectSame(table, shadow, step);
        if (testing::Test::HasFatalFailure()) return;
        // Starting over above 60 rows keeps the full comparison short and also tests that a
        // cleared table can be filled again. The next four steps are then appends.
        if (shadow.size() > 60) {
            table.clear();
            shadow.clear();
        }
    }
    expectSame(table, shadow, -1);
}

TEST(PlaylistTable, ColoursBeyondWhatThePaletteHoldsAtOnceStayRight) {
    PlaylistTable table;
    for (int i = 0; i < 3; ++i) table.appendRow(song("Rock", "A", "T"));
    // These two cells keep their colours while another cell goes through 70000 pairs, more than
    // the 65536 that 16 bits can number. Whatever the table does to make room, colours still in
    // use must not change.
    table.setColours(0, 0, kHighlightColours);
    table.setColours(2, 4, {0x123456, 0x654321});
    // Far more colours one after another than an index of 16 bits names.
    for (Rgb c = 1; c <= 70000; ++c) table.setColours(1, 2, {c, c + 1});
    EXPECT_EQ(table.colours(1, 2), (CellColours{70000, 70001}));
    EXPECT_EQ(table.colours(0, 0), kHighlightColours);
    EXPECT_EQ(table.colours(2, 4), (CellColours{0x123456, 0x654321}));
    EXPECT_EQ(table.colours(1, 1), kNormalColours);
    // After the reset a new colour must still be accepted, and the cell that went through all the
    // others must be back to normal.
    table.setAllColoursNormal();
    table.setColours(2, 3, {7, 8});
    EXPECT_EQ(table.colours(2, 3), (CellColours{7, 8}));
    EXPECT_EQ(table.colours(1, 2), kNormalColours);
}

}  // namespace
}  // namespace kelvor::test
