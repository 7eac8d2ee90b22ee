#include "playlist/PlaylistTable.h"

#include <gtest/gtest.h>
#include <algorithm>

#include "playlist/PlaylistFixture.h"

namespace kelvor::test {
namespace {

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
                ASSERT_LE(c.first, static_cast<std::int64_t>(shadow.size()));
                shadow.insert(shadow.begin() + c.first, static_cast<std::size_t>(c.count), "<new>");
                break;
            case TableChange::Kind::RowsRemoved:
                ASSERT_LE(c.first + c.count, static_cast<std::int64_t>(shadow.size()));
                shadow.erase(shadow.begin() + c.first, shadow.begin() + c.first + c.count);
                break;
            case TableChange::Kind::RowMoved: {
                const std::string moved = shadow[static_cast<std::size_t>(c.first)];
                shadow.erase(shadow.begin() + c.first);
                shadow.insert(shadow.begin() + c.to, moved);
                break;
            }
            case TableChange::Kind::RowsReordered: {
                ASSERT_EQ(c.oldToNew.size(), shadow.size());
                std::vector<std::string> next(shadow.size());
                for (std::size_t r = 0; r < shadow.size(); ++r)
                    next[static_cast<std::size_t>(c.oldToNew[r])] = shadow[r];
                shadow = next;
                break;
            }
            case TableChange::Kind::CellsChanged:
                EXPECT_LE(c.first + c.count, static_cast<std::int64_t>(shadow.size()));
                break;
            case TableChange::Kind::Reset:
                shadow.assign(static_cast<std::size_t>(c.count), "<new>");
                break;
        }
    }
    ASSERT_EQ(static_cast<std::int64_t>(shadow.size()), table.rowCount());
    for (std::size_t r = 0; r < shadow.size(); ++r) {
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
    table.setSelectedRow(2);
    EXPECT_EQ(table.currentRow(), 0);
    table.setCurrentRow(1);
    EXPECT_EQ(table.selectedRow(), 1);
    table.setCurrentRow(7);  // out of range: nothing
    EXPECT_EQ(table.currentRow(), 1);
}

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
    const std::string below = table.cell(p.removed + 1, kFilePath);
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

struct SortCase {
    const char* name;
    std::vector<std::string> keys;
    SortOrder order;
    std::vector<std::string> expected;
};

class PlaylistTableSort : public ::testing::TestWithParam<SortCase> {};

TEST_P(PlaylistTableSort, GenericOrder) {
    const SortCase& p = GetParam();
    PlaylistTable table = tableOf(p.keys);
    table.sort(kCategory, p.order);
    EXPECT_EQ(column(table, kCategory), p.expected);
}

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

// Artist cells hold one Windows-1252 byte per character: É is 0xC9, Œ 0x8C, ß 0xDF,
// Š 0x8A; the same bytes in a Category cell are no UTF-8 and sort after every letter.
TEST(PlaylistTable, ArtistCellsAreReadAsWindows1252) {
    const std::vector<std::string> artists = {"Zouk",
                                              "\xc9"
                                              "dith",
                                              "Eddy",
                                              "\x8cuvre",
                                              "Off",
                                              "Stra\xdf"
                                              "e",
                                              "Strat",
                                              "\x8a"
                                              "a",
                                              "Sb"};
    PlaylistTable table;
    for (const std::string& a : artists) table.appendRow(song(a, a, a));
    table.sort(kArtist, SortOrder::Ascending);
    EXPECT_EQ(column(table, kArtist), (std::vector<std::string>{"Eddy",
                                                                "\xc9"
                                                                "dith",
                                                                "\x8cuvre", "Off",
                                                                "\x8a"
                                                                "a",
                                                                "Sb",
                                                                "Stra\xdf"
                                                                "e",
                                                                "Strat", "Zouk"}));
    table.sort(kCategory, SortOrder::Ascending);
    EXPECT_EQ(column(table, kCategory), (std::vector<std::string>{"Eddy", "Off", "Sb", "Strat",
                                                                  "Stra\xdf"
                                                                  "e",
                                                                  "Zouk",
                                                                  "\x8a"
                                                                  "a",
                                                                  "\x8cuvre",
                                                                  "\xc9"
                                                                  "dith"}));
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
    table.sort(kCategory, SortOrder::Ascending);
    EXPECT_EQ(column(table, kTitle),
              (std::vector<std::string>{"seven", "7", "a1", "B", "b1", "b2"}));
    EXPECT_EQ(table.colours(3, 0), kHighlightColours);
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

    table.sort(kCategory, SortOrder::Ascending);
    table.moveRow(4, 1);
    table.insertRow(2, song("x", "", "x"));
    table.insertRow(3, song("y", "", "y"));
    table.removeRow(0);
    for (std::int64_t r = 0; r < table.rowCount(); ++r) table.setCell(r, kOrderNumber, "n");
    log = table.takeChanges();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[2].count, 2) << "the second insert extends the first";
    EXPECT_EQ(log[4].kind, TableChange::Kind::CellsChanged);
    EXPECT_EQ(log[4].first, 0);
    EXPECT_EQ(log[4].count, table.rowCount());
    EXPECT_EQ(log[4].firstColumn, kOrderNumber);
    expectLogReplaysTo(before, log, table);

    // A text written unchanged and an identity reorder record nothing.
    table.setCell(0, kOrderNumber, "n");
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
    table.reorder({0, 0, 1});
    table.reorder({0, 1});
    EXPECT_TRUE(table.changes().empty());
    table.reorder({2, 0, 1});
    EXPECT_EQ(column(table, kCategory), (std::vector<std::string>{"c", "a", "b"}));
    ASSERT_EQ(table.changes().size(), 1u);
    EXPECT_EQ(table.changes()[0].oldToNew, (std::vector<std::int64_t>{1, 2, 0}));
}

}  // namespace
}  // namespace kelvor::test
