/*
 * Runs the whole playlist workflow once over a library of 200,000 songs, to show that scan, build,
 * load, edit, save and clear stay correct at that size. The files are made once for the suite and
 * held in a static folder, while the window belongs to the single test. Commands go through real
 * clicks, but results are mostly read from the playlist's table, not from the grid. The steps
 * depend on one another: each starts from the rows the one before it left.
 */
#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/Form1Fixture.h"
#include "app/PlaylistView.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

// 10 folders of 1,000 songs make 10,000 per category, and 20 categories make 200,000 in all.
constexpr int kCategories = 20;
constexpr int kFoldersPerCategory = 10;
constexpr int kSongsPerFolder = 1000;
constexpr int kSongsPerCategory = kFoldersPerCategory * kSongsPerFolder;
constexpr int kSongs = kCategories * kSongsPerCategory;

// A library of 200,000 empty song files in 20 categories of 10 folders, made once for
// the suite (in memory where the system allows), and the window driven over it.
class Form1Scale : public Form1Fixture {
  protected:
    static void SetUpTestSuite() {
        home = std::make_unique<TempDir>(TempDir::Storage::Memory);
        std::string ini = "[style]\n";
        for (int c = 1; c <= kCategories; ++c) {
            // Adding 100 and dropping the first digit pads to two digits: 1 gives "101" and then
            // Cat01, 20 gives "120" and then Cat20.
            const std::string name = "music/Cat" + std::to_string(100 + c).substr(1);
            ini += std::to_string(c) + "=" +
                   home->emptyFiles(name, kFoldersPerCategory, kSongsPerFolder) + "\n";
        }
        home->write("program/autodj.ini", ini);
    }
    // Releases the folder when the suite ends; as a static it would otherwise live until the
    // program exits.
    static void TearDownTestSuite() { home.reset(); }

    void click(const QString& name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    void click(const QString& name, int index) { click(name + "_" + QString::number(index)); }
    QAbstractItemModel* model() { return child<QTableView>("DISCOgrid")->model(); }
    int rows() { return model()->rowCount(); }
    const PlaylistTable& table() { return window->playlist().table; }

    // Every FilePath of the table, in table order.
    std::vector<std::string> paths() {
        std::vector<std::string> out;
        out.reserve(static_cast<std::size_t>(table().rowCount()));
        for (std::int64_t r = 0; r < table().rowCount(); ++r)
            out.emplace_back(table().cell(r, kFilePath));
        return out;
    }
    // Takes a copy, so the caller's order is kept. Two sorted lists are equal when they hold the
    // same paths equally often, whatever the row order.
    static std::vector<std::string> sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    void expectNumbered(const char* when) {
        for (std::int64_t r = 0; r < table().rowCount(); ++r) {
            if (table().cell(r, kOrderNumber) != std::to_string(r + 1)) {
                // Stops at the first wrong row, as one shift in the numbering could otherwise
                // report some 200,000 failures.
                ADD_FAILURE() << when << ": row " << r << " numbered "
                              << table().cell(r, kOrderNumber);
                return;
            }
        }
    }
    std::size_t messages() const {
        return static_cast<std::size_t>(std::count_if(
            prompts.asked.begin(), prompts.asked.end(),
            [](const ScriptedPrompts::Asked& a) { return a.kind == "message"; }));
    }

    static std::unique_ptr<TempDir> home;
};

std::unique_ptr<TempDir> Form1Scale::home;

// The scan, a build of 10,000 songs, a load of all 200,000, every editing command, the
// save and a load of what was saved, through the window's own controls.
TEST_F(Form1Scale, TwoHundredThousandSongsThroughEveryCommand) {
    openWindow(home->file("program"));
    click("cmdLOAD");
    EXPECT_EQ(window->windowTitle(), "Kelvor PLAY LIST MAKER - 200000 song(s)");
    for (int i = 0; i < kCategories; ++i)
        EXPECT_EQ(child<QLabel>("nbMUSIC", i)->text(), QString::number(kSongsPerCategory)) << i;

    // 500 from each of 20 categories gives the 10,000 rows expected below.
    for (int i = 0; i < kCategories; ++i) {
        QLineEdit* box = child<QLineEdit>("PROG", i);
        box->selectAll();
        QTest::keyClicks(box, "500");
    }
    click("cmdMAKEPL");
    ASSERT_EQ(rows(), 10'000);
    std::vector<std::string> built = sorted(paths());
    // In sorted order a repeated path would stand next to its twin, so one pass over neighbours
    // finds it.
    EXPECT_EQ(std::adjacent_find(built.begin(), built.end()), built.end()) << "a song twice";
    expectNumbered("after the build");
    for (int i = 0; i < kCategories; ++i)
        EXPECT_EQ(window->library().slot[i].list.markedCount(), 500) << i;

    // A playlist naming every song of the library, behind the built rows.
    std::string lines;
    std::vector<std::string> library;
    for (int i = 0; i < kCategories; ++i) {
        const CategoryList& list = window->library().slot[i].list;
        for (std::int64_t k = 0; k < list.count(); ++k) {
            library.push_back(list.item(k).fullPath());
            lines += library.back() + "\r\n";
        }
    }
    ASSERT_EQ(library.size(), std::size_t{kSongs});
    prompts.fileAnswers = {home->write("all.kvl", lines)};
    click("cmdOPEN");
    // The load adds its rows behind the built ones and keeps twins: the 10,000 built songs now
    // appear twice, 210,000 rows in all.
    ASSERT_EQ(rows(), 10'000 + kSongs);
    EXPECT_EQ(messages(), 0u);
    expectNumbered("after the load");
    const std::vector<std::string> everyRow = sorted(paths());

    // Every editing command on 210,000 rows: the rows stay the same songs.
    auto* grid = child<PlaylistView>("DISCOgrid");
    const QModelIndex near = model()->index(5, 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(near).center());
    for (int k : {0, 1, 2, 3, 4}) click("cmdPL", k);
    // Index 2 is left out because it is CUT, which removes a row and would break the comparison
    // with everyRow; it has its own step below.
    for (int k : {0, 1, 3}) click("cmdMOVE", k);
    prompts.yesNoAnswers = {true};
    click("cmdSHAKE");
    EXPECT_EQ(sorted(paths()), everyRow);
    expectNumbered("after the shake");
    // CUT takes the row the user entered: a real click on a cell in view.
    const QModelIndex middle = model()->index(rows() / 2, (table().currentColumn() + 1) % 3);
    // The row must be scrolled into view first, since the click needs a rectangle inside the
    // viewport.
    grid->scrollTo(middle);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(middle).center());
    click("cmdMOVE", 2);
    ASSERT_EQ(rows(), 10'000 + kSongs - 1);
    // Left unsorted, as saving and loading must keep the order too.
    const std::vector<std::string> kept = paths();

    const std::string saved = home->file("saved.kvl");
    prompts.yesNoAnswers = {true};
    prompts.fileAnswers = {saved};
    click("cmdSAVE");
    EXPECT_EQ(window->windowTitle().toStdString(),
              "Kelvor PLAY LIST MAKER - 200000 song(s) - " + saved);
    prompts.yesNoAnswers = {true};
    click("cmdCLEAR");
    ASSERT_EQ(rows(), 0);
    prompts.fileAnswers = {saved};
    click("cmdOPEN");
    // The table was emptied before this load. Since a load adds to what is there, the rows would
    // otherwise stand behind the old ones and the lists would differ.
    EXPECT_EQ(paths(), kept);
    EXPECT_EQ(messages(), 0u);
}

}  // namespace
}  // namespace kelvor::test
