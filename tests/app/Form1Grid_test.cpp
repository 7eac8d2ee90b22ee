#include <QAbstractItemModelTester>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/Form1Fixture.h"
#include "app/PlaylistView.h"
#include "playlist/Numbering.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

// The playlist grid of the real window, offscreen: a library of empty song files whose
// tags come from the test, scanned and built through the window's own buttons, then
// clicked, keyed and edited as a user would.
class Form1Grid : public Form1Fixture {
  protected:
    struct Tags {
        std::string artist, title;
    };

    void SetUp() override {
        programFolder = home.folder("program");
        readTrack = [this](const std::string& path, OpenedEntry*) {
            TrackInfo info;
            const auto found = tags.find(path);
            if (found != tags.end()) {
                info.Artist = found->second.artist;
                info.Title = found->second.title;
            }
            return info;
        };
    }

    // A song file in the category's folder, with the tags the build will read from it.
    std::string song(const std::string& category, const std::string& name, Tags t) {
        const std::string path = home.write("music/" + category + "/" + name);
        tags[path] = std::move(t);
        return path;
    }
    // `count` songs of the category, artists repeating every seven songs.
    void songs(const std::string& category, int count) {
        for (int k = 0; k < count; ++k) {
            const std::string n = std::to_string(k);
            song(category, category + " " + std::string(5 - n.size(), '0') + n + ".mp3",
                 {"artist " + std::to_string(k % 7), "title " + n});
        }
    }

    // Opens the window on the categories (slots 1, 2, ... in this order), scans them and
    // builds the playlist with every song of every category.
    void buildAll(const std::vector<std::pair<std::string, int>>& categories) {
        std::string ini = "[style]\n";
        for (std::size_t i = 0; i < categories.size(); ++i)
            ini += std::to_string(i + 1) + "=" + home.file("music/" + categories[i].first) + "\n";
        home.write("program/autodj.ini", ini);
        if (!window) openWindow(programFolder);
        click("cmdLOAD");
        for (std::size_t i = 0; i < categories.size(); ++i) {
            QLineEdit* box = child<QLineEdit>("PROG", static_cast<int>(i));
            box->selectAll();
            QTest::keyClicks(box, QString::number(categories[i].second));
        }
        click("cmdMAKEPL");
    }

    void click(const QString& name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    void click(const QString& name, int index) { click(name + "_" + QString::number(index)); }

    PlaylistView* grid() { return child<PlaylistView>("DISCOgrid"); }
    QAbstractItemModel* model() { return grid()->model(); }
    int rows() { return model()->rowCount(); }
    QString cell(int row, int column) { return model()->index(row, column).data().toString(); }
    QColor role(int row, int column, int r) {
        return model()->index(row, column).data(r).value<QColor>();
    }
    QString catLabel() { return child<QLabel>("lblCAT")->text(); }

    // A real click in the middle of the cell; the cell must be in view.
    void clickCell(int row, int column) {
        const QRect cellRect = grid()->visualRect(model()->index(row, column));
        ASSERT_TRUE(grid()->viewport()->rect().contains(cellRect.center()))
            << "cell " << row << "," << column << " is not in view";
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellRect.center());
    }
    void key(Qt::Key k) { QTest::keyClick(grid(), k); }

    // Whether the three visible cells of the row show red on white (true), white on
    // black (false); anything else fails the test.
    bool highlighted(int row) {
        const QColor red(255, 0, 0), white(255, 255, 255), black(0, 0, 0);
        const bool first = role(row, 0, Qt::ForegroundRole) == red;
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(role(row, c, Qt::ForegroundRole), first ? red : white) << row << "," << c;
            EXPECT_EQ(role(row, c, Qt::BackgroundRole), first ? white : black) << row << "," << c;
        }
        for (int c = 3; c < 5; ++c) {
            EXPECT_EQ(role(row, c, Qt::BackgroundRole), black) << "hidden cell " << row << "," << c;
        }
        return first;
    }
    std::vector<int> highlightedRows() {
        std::vector<int> found;
        for (int r = 0; r < rows(); ++r)
            if (highlighted(r)) found.push_back(r);
        return found;
    }
    // The model row showing the song at `path`; -1 when none does.
    int rowOf(const std::string& path) {
        for (int r = 0; r < rows(); ++r)
            if (cell(r, 3).toStdString() == path) return r;
        return -1;
    }
    // Every row as shown, the five cells in a list, in table order.
    std::vector<QStringList> shownRows() {
        std::vector<QStringList> all;
        for (int r = 0; r < rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c) cells << cell(r, c);
            all.push_back(cells);
        }
        return all;
    }
    // The view's current cell agrees with the table's.
    void expectViewFollowsTable(const char* when) {
        const PlaylistTable& table = window->playlist().table;
        EXPECT_EQ(grid()->currentIndex().row(), table.currentRow()) << when;
        EXPECT_EQ(grid()->currentIndex().column(), table.currentColumn()) << when;
    }

    TempDir home;
    std::string programFolder;
    std::map<std::string, Tags> tags;  // by full path
};

// Every notification the grid's model sends on the road of a playlist, from the first
// rows to the cleared table, passes Qt's model tester.
TEST_F(Form1Grid, ModelPassesTheModelTesterThroughEveryCommand) {
    songs("Rock", 25);
    songs("Jazz", 15);
    openWindow(programFolder);
    // The tester reports through QtTest's result, which is read after each step; the
    // first step it fails on stops the test.
    const auto testerFailed = [] { return QTest::currentTestFailed(); };
    ASSERT_FALSE(testerFailed());
    QAbstractItemModelTester tester(model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);

    buildAll({{"Rock", 25}, {"Jazz", 15}});
    ASSERT_FALSE(testerFailed()) << "after the build";
    ASSERT_EQ(rows(), 40);
    const std::string list = home.file("list.kvl");
    prompts.yesNoAnswers = {true};
    prompts.fileAnswers = {list};
    click("cmdSAVE");
    prompts.fileAnswers = {list};
    click("cmdOPEN");  // appends the same 40 songs below
    ASSERT_FALSE(testerFailed()) << "after a load";
    ASSERT_EQ(rows(), 80);

    clickCell(3, 1);
    ASSERT_FALSE(testerFailed()) << "after a click";
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageUp, Qt::Key_Left}) {
        key(k);
        ASSERT_FALSE(testerFailed()) << "after key " << k;
    }
    for (int k : {0, 1, 2, 3, 4, 3, 0, 4}) {
        click("cmdPL", k);
        ASSERT_FALSE(testerFailed()) << "after sort button " + std::to_string(k);
    }
    for (int k : {0, 0, 1, 3, 1, 0}) {
        click("cmdMOVE", k);
        ASSERT_FALSE(testerFailed()) << "after move button " + std::to_string(k);
    }
    click("cmdPL", 2);
    click("cmdMOVE", 3);  // "1" on a sorted table renumbers in the sorted order
    ASSERT_FALSE(testerFailed()) << "after \"1\" while sorted";
    prompts.yesNoAnswers = {true};
    click("cmdSHAKE");
    ASSERT_FALSE(testerFailed()) << "after the shake";
    ASSERT_EQ(rows(), 80);

    while (rows() > 0) {
        // A cell other than the current one, so that the click enters it.
        const int before = rows();
        const int row = before / 2;
        grid()->scrollTo(model()->index(row, 0));
        clickCell(row, (window->playlist().table.currentColumn() + 1) % 3);
        click("cmdMOVE", 2);
        ASSERT_FALSE(testerFailed()) << "after CUT at " + std::to_string(before);
        ASSERT_EQ(rows(), before - 1) << "CUT took no row";
    }

    // Clearing, after another scan and build.
    buildAll({{"Rock", 25}, {"Jazz", 15}});
    ASSERT_EQ(rows(), 40);
    QSignalSpy resets(model(), &QAbstractItemModel::modelReset);
    prompts.yesNoAnswers = {true};
    click("cmdCLEAR");
    ASSERT_FALSE(testerFailed()) << "after clearing";
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(resets.count(), 1) << "clearing resets the model once";
}

// With 10,000 rows and the user on row 5,000, no command moves the view: the scroll
// position and the rows in view stay where they were, and the view's current cell
// follows the table's. Only clearing starts the view afresh.
TEST_F(Form1Grid, CommandsKeepTheViewWhereTheUserScrolledIt) {
    songs("Rock", 5000);
    songs("Jazz", 5000);
    buildAll({{"Rock", 5000}, {"Jazz", 5000}});
    ASSERT_EQ(rows(), 10000);
    QScrollBar* bar = grid()->verticalScrollBar();
    grid()->scrollTo(model()->index(4990, 0), QAbstractItemView::PositionAtTop);
    clickCell(5000, 1);
    ASSERT_EQ(window->playlist().SelectedRow, 5000);
    const std::string song = cell(5000, 3).toStdString();
    ASSERT_EQ(cell(5000, 0), "Jazz") << "the build puts slot 1's songs first";
    const int scrolled = bar->value();
    const int topRow = grid()->rowAt(0);
    ASSERT_GT(scrolled, 0);
    ASSERT_EQ(topRow, 4990);

    // The row of the song after each command; the view must not follow it out of view.
    const struct {
        const char* button;
        int index;
        int songRow;
    } commands[] = {
        {"cmdMOVE", 0, 4999},  // UP
        {"cmdMOVE", 1, 5000},  // DOWN
        {"cmdPL", 1, 5000},    // Z on Category: Rock first, the first Jazz song stays
        {"cmdPL", 0, 0},       // A on Category: Jazz first
        {"cmdPL", 4, 5000},    // NO ORDER
        {"cmdMOVE", 3, 0},     // "1"
        {"cmdMOVE", 1, 1},     // DOWN
    };
    for (const auto& c : commands) {
        const std::string what = std::string(c.button) + "_" + std::to_string(c.index);
        click(c.button, c.index);
        QApplication::processEvents();
        EXPECT_EQ(rowOf(song), c.songRow) << what;
        EXPECT_EQ(window->playlist().table.currentRow(), c.songRow) << what;
        EXPECT_EQ(highlightedRows(), std::vector<int>{c.songRow}) << what;
        expectViewFollowsTable(what.c_str());
        EXPECT_EQ(bar->value(), scrolled) << what;
        EXPECT_EQ(grid()->rowAt(0), topRow) << what;
    }

    // CUT and a shake leave no row selected; the view still stays.
    click("cmdMOVE", 2);
    QApplication::processEvents();
    EXPECT_EQ(rows(), 9999);
    EXPECT_EQ(rowOf(song), -1);
    EXPECT_TRUE(highlightedRows().empty()) << "the row Qt makes current is not entered";
    EXPECT_EQ(window->playlist().SelectedRow, -1);
    EXPECT_EQ(catLabel(), "");
    expectViewFollowsTable("CUT");
    EXPECT_EQ(bar->value(), scrolled) << "CUT";
    EXPECT_EQ(grid()->rowAt(0), topRow) << "CUT";
    prompts.yesNoAnswers = {true};
    click("cmdSHAKE");
    QApplication::processEvents();
    EXPECT_EQ(rows(), 9999);
    expectViewFollowsTable("shake");
    EXPECT_EQ(bar->value(), scrolled) << "shake";
    EXPECT_EQ(grid()->rowAt(0), topRow) << "shake";

    // The user's own keys do scroll, to the cell they move to.
    key(Qt::Key_PageDown);
    const int paged = window->playlist().table.currentRow();
    EXPECT_GT(paged, 0);
    key(Qt::Key_Down);
    EXPECT_EQ(window->playlist().table.currentRow(), paged + 1);
    QApplication::processEvents();
    EXPECT_TRUE(grid()->viewport()->rect().contains(
        grid()->visualRect(model()->index(paged + 1, 1)).center()))
        << "a key brings its row into view";
    EXPECT_NE(bar->value(), scrolled);

    prompts.yesNoAnswers = {true};
    click("cmdCLEAR");
    QApplication::processEvents();
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(bar->value(), 0) << "clearing starts the view afresh";
    EXPECT_FALSE(grid()->currentIndex().isValid());
}

// A TAB in a title and in a file name stays inside its cell: the row keeps its five
// cells through a move and the sorts, and its FilePath names the file.
TEST_F(Form1Grid, ATabInATitleOrAFileNameKeepsTheRowWhole) {
    song("Rock", "b.mp3", {"Beta", "plain"});
    const std::string tabbed = song("Rock", "Left\tRight.mp3", {"Tab Artist", "Left\tRight"});
    song("Rock", "a.mp3", {"Alpha", "other"});
    buildAll({{"Rock", 3}});
    ASSERT_EQ(rows(), 3);
    ASSERT_NE(rowOf(tabbed), -1) << "the file with a TAB in its name is in the playlist";
    auto sorted = [](std::vector<QStringList> all) {
        for (QStringList& cells : all) cells.removeLast();  // OrderNumber
        std::sort(all.begin(), all.end());
        return all;
    };
    const std::vector<QStringList> songsBefore = sorted(shownRows());

    const int start = rowOf(tabbed);
    clickCell(start, (window->playlist().table.currentColumn() + 1) % 3);
    const struct {
        const char* button;
        int index;
        int row;
        const char* orderNumber;
    } steps[] = {
        {"cmdMOVE", 3, 0, "1"},  // "1"
        {"cmdMOVE", 1, 1, "2"},  // DOWN
        {"cmdPL", 2, 2, "2"},    // A on Artist: Alpha, Beta, Tab Artist; not renumbered
        {"cmdPL", 3, 0, "2"},    // Z on Artist
        {"cmdPL", 4, 1, "2"},    // NO ORDER
    };
    for (const auto& st : steps) {
        click(st.button, st.index);
        const std::string what = std::string(st.button) + "_" + std::to_string(st.index);
        const int row = rowOf(tabbed);
        ASSERT_EQ(row, st.row) << what;
        EXPECT_EQ(cell(row, 0), "Rock") << what;
        EXPECT_EQ(cell(row, 1), "Tab Artist") << what;
        EXPECT_EQ(cell(row, 2), "Left\tRight") << what;
        EXPECT_EQ(cell(row, 3).toStdString(), tabbed) << what;
        EXPECT_EQ(cell(row, 4), st.orderNumber) << what;
        EXPECT_EQ(highlightedRows(), std::vector<int>{row}) << what << ": the song stays selected";
        EXPECT_EQ(sorted(shownRows()), songsBefore) << what;
    }
}

// The sort buttons order the texts as a reader does: an accented letter with its base
// letter, case aside, both in the category names (folder names, UTF-8) and in the
// artists (tag texts, Windows-1252).
TEST_F(Form1Grid, SortButtonsPutAccentedLettersWithTheirBaseLetter) {
    song("Zouk", "a.mp3",
         {"\xc9"
          "dith",
          "1"});                             // Édith
    song("Zouk", "b.mp3", {"Zo\xe9", "2"});  // Zoé
    song("\xc3\x89lectro", "c.mp3", {"Elsa", "3"});
    song("\xc3\x89lectro", "d.mp3", {"eddy", "4"});
    buildAll({{"Zouk", 2}, {"\xc3\x89lectro", 2}});
    ASSERT_EQ(rows(), 4);
    auto shownColumn = [this](int c) {
        QStringList texts;
        for (int r = 0; r < rows(); ++r) texts << cell(r, c);
        return texts;
    };
    click("cmdPL", 0);
    EXPECT_EQ(shownColumn(0), (QStringList{u"Électro"_qs, u"Électro"_qs, "Zouk", "Zouk"}));
    click("cmdPL", 2);
    EXPECT_EQ(shownColumn(1), (QStringList{"eddy", u"Édith"_qs, "Elsa", u"Zoé"_qs}));
    click("cmdPL", 3);
    EXPECT_EQ(shownColumn(1), (QStringList{u"Zoé"_qs, "Elsa", u"Édith"_qs, "eddy"}));
}

// The user's clicks and keys in the grid are cell entries: the row left gets its normal
// colours back, the row entered is highlighted and lblCAT shows its category. The
// commands' own moves of the current cell are not: they highlight only what the
// command says, and a click on the current cell is no move at all.
TEST_F(Form1Grid, OnlyTheUsersMovesEnterAndLeaveCells) {
    songs("Rock", 6);  // rows 0 to 5
    songs("Jazz", 4);  // rows 6 to 9
    buildAll({{"Rock", 6}, {"Jazz", 4}});
    ASSERT_EQ(rows(), 10);
    const PlaylistTable& table = window->playlist().table;
    const Playlist& state = window->playlist();
    QSignalSpy recoloured(model(), &QAbstractItemModel::dataChanged);

    // After the build no row is selected and the current cell is row 0, column 0; a
    // click on it enters it all the same, and a second click on it is no move.
    expectViewFollowsTable("after the build");
    ASSERT_EQ(state.SelectedRow, -1);
    ASSERT_EQ(table.currentRow(), 0);
    ASSERT_EQ(table.currentColumn(), 0);
    ASSERT_TRUE(highlightedRows().empty());
    const QString rock = "Rock : 6 song(s)", jazz = "Jazz : 4 song(s)";
    clickCell(0, 0);
    EXPECT_EQ(highlightedRows(), std::vector<int>{0}) << "the first click after a build";
    EXPECT_EQ(state.SelectedRow, 0);
    EXPECT_EQ(catLabel(), rock);
    expectViewFollowsTable("the first click after a build");
    recoloured.clear();
    clickCell(static_cast<int>(table.currentRow()), table.currentColumn());
    EXPECT_EQ(recoloured.count(), 0) << "a click on the highlighted current cell recolours nothing";
    EXPECT_EQ(highlightedRows(), std::vector<int>{0});
    EXPECT_EQ(catLabel(), rock);

    const struct {
        const char* what;
        std::function<void()> act;
        int row;
        QString label;
    } moves[] = {
        {"click on row 2", [this] { clickCell(2, 2); }, 2, rock},
        {"click on another cell of row 2", [this] { clickCell(2, 0); }, 2, rock},
        {"Down", [this] { key(Qt::Key_Down); }, 3, rock},
        {"click on a Jazz row", [this] { clickCell(7, 1); }, 7, jazz},
        {"Right", [this] { key(Qt::Key_Right); }, 7, jazz},
        {"Up", [this] { key(Qt::Key_Up); }, 6, jazz},
        {"Up into Rock", [this] { key(Qt::Key_Up); }, 5, rock},
    };
    for (const auto& m : moves) {
        m.act();
        EXPECT_EQ(highlightedRows(), std::vector<int>{m.row}) << m.what;
        EXPECT_EQ(catLabel(), m.label) << m.what;
        EXPECT_EQ(state.SelectedRow, m.row) << m.what;
        expectViewFollowsTable(m.what);
    }

    // On screen: the entered row red on white, the one left white on black again.
    clickCell(4, 1);
    const QImage shot = grid()->viewport()->grab().toImage();
    auto shows = [&](int row, const QColor& back, const QColor& text) {
        const QRect r = grid()->visualRect(model()->index(row, 0));
        EXPECT_EQ(shot.pixelColor(r.topLeft() + QPoint(2, 2)), back) << "row " << row;
        bool textSeen = false;
        for (int y = r.top(); y <= r.bottom() && !textSeen; ++y)
            for (int x = r.left(); x <= r.right() && !textSeen; ++x)
                textSeen = shot.pixelColor(x, y) == text;
        EXPECT_TRUE(textSeen) << "row " << row << " shows no pixel of "
                              << text.name().toStdString();
    };
    shows(4, QColor(255, 255, 255), QColor(255, 0, 0));
    shows(5, QColor(0, 0, 0), QColor(255, 255, 255));

    // The commands move the current cell their own way: no leave empties lblCAT, no
    // enter highlights a row the command did not.
    const struct {
        const char* button;
        int index;
        int row;
        int selected;  // the song's place in the table's own order
    } commands[] = {
        {"cmdMOVE", 0, 3, 3},  // UP
        {"cmdMOVE", 1, 4, 4},  // DOWN
        {"cmdPL", 0, 8, 4},    // A on Category: four Jazz rows first
        {"cmdPL", 4, 4, 4},    // NO ORDER
        {"cmdMOVE", 3, 0, 0},  // "1"
    };
    for (const auto& c : commands) {
        const std::string what = std::string(c.button) + "_" + std::to_string(c.index);
        click(c.button, c.index);
        EXPECT_EQ(highlightedRows(), std::vector<int>{c.row}) << what;
        EXPECT_EQ(catLabel(), rock) << what;
        EXPECT_EQ(state.SelectedRow, c.selected) << what;
        expectViewFollowsTable(what.c_str());
    }

    prompts.yesNoAnswers = {true};
    click("cmdSHAKE");
    EXPECT_TRUE(highlightedRows().empty()) << "shake";
    EXPECT_EQ(catLabel(), rock) << "shake leaves lblCAT";
    EXPECT_EQ(state.SelectedRow, -1);
    expectViewFollowsTable("shake");
    // A sort with no song selected leaves the current row on the last row, entering none.
    click("cmdPL", 0);
    EXPECT_EQ(table.currentRow(), 9);
    EXPECT_TRUE(highlightedRows().empty()) << "sort with no song selected";
    EXPECT_EQ(state.SelectedRow, -1);
    expectViewFollowsTable("sort with no song selected");

    // A click on the current cell that the command left, on a row without the
    // highlight, enters it as a click on any other cell would.
    clickCell(9, table.currentColumn());
    EXPECT_EQ(highlightedRows(), std::vector<int>{9});
    EXPECT_EQ(state.SelectedRow, orderNumberValue(table, 9) - 1);
    EXPECT_EQ(catLabel(), rock) << "A on Category puts a Rock row last";
    expectViewFollowsTable("click on the current cell after a sort");
    clickCell(9, (table.currentColumn() + 1) % 3);
    EXPECT_EQ(highlightedRows(), std::vector<int>{9});
    EXPECT_EQ(state.SelectedRow, orderNumberValue(table, 9) - 1);
}

// The pressed A or Z button shows red on screen and UP and DOWN wait while the table
// is sorted; NO ORDER gives every button its face back and UP and DOWN their use.
TEST_F(Form1Grid, PressedSortButtonIsRedAndUpDownWaitForNoOrder) {
    songs("Rock", 3);
    songs("Jazz", 2);
    buildAll({{"Rock", 3}, {"Jazz", 2}});
    ASSERT_EQ(rows(), 5);
    const QColor red(255, 0, 0), face = QApplication::palette().color(QPalette::Button);
    auto faces = [&](int redButton, const std::string& when) {
        for (int k = 0; k < 5; ++k) {
            QWidget* b = child("cmdPL", k);
            const QImage image = b->grab().toImage();
            const int right = b->width() - 6, bottom = b->height() - 6;
            for (const QPoint& p : {QPoint(5, 5), QPoint(5, bottom), QPoint(right, bottom)}) {
                EXPECT_EQ(image.pixelColor(p).name(), (k == redButton ? red : face).name())
                    << when << ": cmdPL_" << k << " at " << p.x() << "," << p.y();
            }
        }
    };
    auto moveButtons = [&](bool upDown, const std::string& when) {
        EXPECT_EQ(child("cmdMOVE", 0)->isEnabled(), upDown) << when << ": UP";
        EXPECT_EQ(child("cmdMOVE", 1)->isEnabled(), upDown) << when << ": DOWN";
        EXPECT_TRUE(child("cmdMOVE", 2)->isEnabled()) << when << ": CUT";
        EXPECT_TRUE(child("cmdMOVE", 3)->isEnabled()) << when << ": 1";
    };
    faces(-1, "after the build");
    moveButtons(true, "after the build");
    for (int k : {0, 1, 2, 3, 1}) {
        click("cmdPL", k);
        faces(k, "after cmdPL_" + std::to_string(k));
        moveButtons(false, "after cmdPL_" + std::to_string(k));
        EXPECT_TRUE(window->playlist().PlaylistSorted);
    }
    click("cmdPL", 4);
    faces(-1, "after NO ORDER");
    moveButtons(true, "after NO ORDER");
    EXPECT_FALSE(window->playlist().PlaylistSorted);

    // Cut down to empty while sorted: on the empty table A and Z change nothing, and NO
    // ORDER only leaves the sorted state.
    click("cmdPL", 3);
    while (rows() > 0) {
        const int before = rows();
        clickCell(0, (window->playlist().table.currentColumn() + 1) % 3);
        click("cmdMOVE", 2);
        ASSERT_EQ(rows(), before - 1);
    }
    for (int k : {0, 2}) {
        click("cmdPL", k);
        faces(3, "empty table, cmdPL_" + std::to_string(k));
        moveButtons(false, "empty table, cmdPL_" + std::to_string(k));
        EXPECT_TRUE(window->playlist().PlaylistSorted);
    }
    click("cmdPL", 4);
    faces(-1, "empty table, NO ORDER");
    moveButtons(true, "empty table, NO ORDER");
    EXPECT_FALSE(window->playlist().PlaylistSorted);
    EXPECT_EQ(child<QLabel>("lblGRID")->text(), "Song(s) in this PLAYLIST : 0")
        << "NO ORDER on the empty table renumbers nothing";
}

// A table cut down to empty while sorted, then cleared and built again, shows the new
// rows in their own order: no red sort button, UP and DOWN enabled, and UP moves a row.
TEST_F(Form1Grid, ClearAndBuildAfterCuttingASortedTableLeaveItUnsorted) {
    songs("Rock", 1);
    songs("Jazz", 1);
    buildAll({{"Rock", 1}, {"Jazz", 1}});
    ASSERT_EQ(rows(), 2);
    click("cmdPL", 0);
    ASSERT_TRUE(window->playlist().PlaylistSorted);
    while (rows() > 0) {
        clickCell(0, (window->playlist().table.currentColumn() + 1) % 3);
        click("cmdMOVE", 2);
    }
    prompts.yesNoAnswers = {true};
    click("cmdCLEAR");
    ASSERT_EQ(child<QLabel>("lblGRID")->text(), "Empty Playlist");
    click("cmdMAKEPL");
    ASSERT_EQ(rows(), 2);

    EXPECT_FALSE(window->playlist().PlaylistSorted);
    const QColor face = QApplication::palette().color(QPalette::Button);
    const QImage a = child("cmdPL", 0)->grab().toImage();
    EXPECT_EQ(a.pixelColor(5, 5).name(), face.name()) << "A is no longer red";
    EXPECT_TRUE(child("cmdMOVE", 0)->isEnabled());
    EXPECT_TRUE(child("cmdMOVE", 1)->isEnabled());
    const QString second = cell(1, 3);
    clickCell(1, 1);
    click("cmdMOVE", 0);
    EXPECT_EQ(cell(0, 3), second) << "UP moves the row";
}

// UP, DOWN and "1" before any playlist exists leave SelectedRow at its start value 0,
// so a loaded playlist sorted before the user enters a cell still finds the row whose
// OrderNumber is 1.
TEST_F(Form1Grid, RowButtonsOnTheEmptyTableKeepTheStartSelection) {
    const std::string rock = home.write("music/Rock/first.mp3");
    const std::string jazz = home.write("music/Jazz/second.mp3");
    const std::string list = home.write("list.kvl", rock + "\r\n" + jazz + "\r\n");
    openWindow(programFolder);
    ASSERT_EQ(window->playlist().SelectedRow, 0);
    const QString gridLabel = child<QLabel>("lblGRID")->text();
    for (int k : {0, 1, 3}) {
        click("cmdMOVE", k);
        EXPECT_EQ(window->playlist().SelectedRow, 0) << "cmdMOVE_" << k;
        EXPECT_EQ(child<QLabel>("lblGRID")->text(), gridLabel) << "cmdMOVE_" << k;
    }
    prompts.fileAnswers = {list};
    click("cmdOPEN");
    ASSERT_EQ(rows(), 2);
    click("cmdPL", 0);  // A on Category: Jazz, then Rock
    ASSERT_EQ(cell(0, 0), "Jazz");
    EXPECT_EQ(highlightedRows(), std::vector<int>{1});
    EXPECT_EQ(cell(1, 3).toStdString(), rock);
    EXPECT_EQ(window->playlist().table.currentRow(), 1);
}

}  // namespace
}  // namespace kelvor::test
