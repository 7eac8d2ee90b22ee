/*
 * Runs KILLTWIN on small in-memory playlists and checks which rows survive and what the call
 * updates around them. Twins are compared by path or by artist, byte for byte, and the topmost row
 * of each group stays in its place. After a run over a filled table the order numbers, the count
 * label and the category count must agree with the rows left, while an empty table leaves them as
 * they were. Each case builds its own Playlist, so the red flag of one cannot leak into the next.
 */
#include "playlist/KILLTWIN.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvor::test {
namespace {

struct Row {
    std::string artist;
    std::string path;
};

// Every row starts with order number "0", which no renumbered row can have, so the checks can tell
// that the numbers were written again.
PlaylistTable tableOf(const std::vector<Row>& rows) {
    PlaylistTable table;
    for (const Row& r : rows) table.appendRow({"Rock", r.artist, "t", r.path, "0"});
    return table;
}

std::vector<std::string> paths(const PlaylistTable& table) {
    std::vector<std::string> out;
    for (std::int64_t r = 0; r < table.rowCount(); ++r) out.emplace_back(table.cell(r, kFilePath));
    return out;
}

SlotNames names() {
    SlotNames n;
    n[0] = "Rock";
    return n;
}

TEST(KILLTWINTest, TopmostRowOfEachGroupStaysInOrder) {
    struct Case {
        const char* what;
        TwinsBy twins;
        std::vector<Row> rows;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"one row", TwinsBy::FilePath, {{"a", "/1"}}, {"/1"}},
        {"same path at 0, 2, 4",
         TwinsBy::FilePath,
         {{"a", "/1"}, {"b", "/2"}, {"c", "/1"}, {"d", "/3"}, {"e", "/1"}},
         {"/1", "/2", "/3"}},
        {"two spellings of a path",
         TwinsBy::FilePath,
         {{"a", "/m/Song.mp3"}, {"a", "/m/song.mp3"}, {"a", "/M/Song.mp3"}},
         {"/m/Song.mp3", "/m/song.mp3", "/M/Song.mp3"}},
        {"same artist", TwinsBy::Artist, {{"x", "/1"}, {"y", "/2"}, {"x", "/3"}}, {"/1", "/2"}},
        {"empty artists are one artist",
         TwinsBy::Artist,
         {{"", "/1"}, {"x", "/2"}, {"", "/3"}, {"", "/4"}},
         {"/1", "/2"}},
        {"case and trailing spaces differ",
         TwinsBy::Artist,
         {{"Abba", "/1"}, {"abba", "/2"}, {"Abba ", "/3"}},
         {"/1", "/2", "/3"}},
        {"mode 1 keeps rows of one path",
         TwinsBy::Artist,
         {{"x", "/1"}, {"y", "/1"}},
         {"/1", "/1"}},
        {"other modes compare nothing",
         static_cast<TwinsBy>(2),
         {{"x", "/1"}, {"x", "/1"}},
         {"/1", "/1"}},
        {"negative mode", static_cast<TwinsBy>(-1), {{"x", "/1"}, {"x", "/1"}}, {"/1", "/1"}},
    };
    for (const Case& c : cases) {
        Playlist playlist;
        playlist.table = tableOf(c.rows);
        KILLTWIN(playlist, names(), c.twins);
        EXPECT_EQ(paths(playlist.table), c.kept) << c.what;
        const auto rows = playlist.table.rowCount();
        // The label turns red exactly when at least one row went: five rows cut to three set it,
        // three rows that all stay do not.
        EXPECT_EQ(playlist.lblGRIDRed, rows < static_cast<std::int64_t>(c.rows.size())) << c.what;
        for (std::int64_t r = 0; r < rows; ++r)
            EXPECT_EQ(playlist.table.cell(r, kOrderNumber), std::to_string(r + 1)) << c.what;
        EXPECT_EQ(playlist.lblGRIDText, "Song(s) in this PLAYLIST : " + std::to_string(rows))
            << c.what;
        EXPECT_EQ(playlist.CategoryRowCount[0], rows) << c.what;
    }
}

TEST(KILLTWINTest, EmptyTableIsLeftAlone) {
    Playlist playlist;
    playlist.lblGRIDText = "Empty Playlist";
    // A recount of no rows could not give 7, so finding it again shows that the counts were not
    // touched.
    playlist.CategoryRowCount[0] = 7;
    KILLTWIN(playlist, names(), TwinsBy::FilePath);
    EXPECT_EQ(playlist.lblGRIDText, "Empty Playlist");
    EXPECT_EQ(playlist.CategoryRowCount[0], 7);
    EXPECT_TRUE(playlist.table.changes().empty());
}

TEST(KILLTWINTest, RedLabelStaysWhenNothingGoes) {
    Playlist playlist;
    playlist.table = tableOf({{"a", "/1"}, {"b", "/2"}});
    playlist.lblGRIDRed = true;
    KILLTWIN(playlist, names(), TwinsBy::FilePath);
    EXPECT_TRUE(playlist.lblGRIDRed);
    EXPECT_EQ(playlist.table.rowCount(), 2);
}

// Rows 2 and 3 repeat the paths of rows 0 and 1, so two rows stay. Current rows 0 and 1 still
// exist and keep their index; 3 is past the new end and becomes the last row, 1.
TEST(KILLTWINTest, CurrentRowKeepsItsIndexOrMovesToTheLastRow) {
    const std::vector<Row> rows = {{"a", "/1"}, {"b", "/2"}, {"c", "/1"}, {"d", "/2"}};
    for (const auto& [current, after] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {3, 1}}) {
        Playlist playlist;
        playlist.table = tableOf(rows);
        playlist.table.setCurrentRow(current);
        KILLTWIN(playlist, names(), TwinsBy::FilePath);
        EXPECT_EQ(playlist.table.currentRow(), after) << "current " << current;
    }
}

}  // namespace
}  // namespace kelvor::test
