#include "app/GridModel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

#include "playlist/KILLTWIN.h"
#include "playlist/Numbering.h"
#include "playlist/Playlist.h"
#include "playlist/RowHighlight.h"
#include "playlist/RowMoves.h"
#include "playlist/Shake.h"
#include "playlist/Sorting.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDoubles.h"

namespace kelvor::test {
namespace {

// Collects what the model tester reports, so a broken notification fails the test.
QStringList testerFailures;
void collectTesterMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtDebugMsg && context.category && QString(context.category) == "qt.modeltest")
        testerFailures.append(text);
}

const SlotNames kSlots = [] {
    SlotNames s;
    for (std::size_t k = 0; k < s.size(); ++k) s[k] = "slot" + std::to_string(k);
    s[0] = "Rock";
    s[1] = "Jazz";
    return s;
}();

void appendSongs(Playlist& p, int from, int to) {
    for (int i = from; i < to; ++i)
        p.table.appendRow({i % 3 ? "Rock" : "Jazz", "artist " + std::to_string((i * 7) % 13),
                           "title " + std::to_string(i), "/m/" + std::to_string(i) + ".mp3", ""});
    RENUM(p, kSlots);
}

class GridModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testerFailures.clear();
        previous = qInstallMessageHandler(collectTesterMessages);
        model.setTable(&p.table);
    }
    void TearDown() override { qInstallMessageHandler(previous); }
    // Shows the model in `view`, rows of a fixed height, with `top` the first row in view.
    void showScrolled(QTableView& view, int top) {
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(20);
        view.setModel(&model);
        view.resize(500, 400);
        view.show();
        view.scrollTo(model.index(top, 0), QAbstractItemView::PositionAtTop);
    }
    QtMessageHandler previous = nullptr;
    Playlist p;
    GridModel model;
};

TEST_F(GridModelTest, EveryCommandsNotificationsPassTheModelTester) {
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    QTableView view;  // a view holds persistent indexes across the layout changes
    view.setModel(&model);
    view.resize(400, 300);
    view.show();

    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });

    appendSongs(p, 0, 40);
    model.applyChanges();
    ASSERT_EQ(model.rowCount(), 40);
    for (int k : {0, 1, 2, 3, 4}) {
        cmdPL_Click(p, kSlots, k);
        model.applyChanges();
    }
    userEntersCell(p, kSlots, 10, 1);
    model.applyChanges();
    view.setCurrentIndex(model.index(10, 1));
    for (int k : {0, 1, 3, 0, 2}) {
        cmdMOVE_Click(p, kSlots, k);
        model.applyChanges();
        userEntersCell(p, kSlots, 12, 1);
        model.applyChanges();
    }
    ScriptedPrompts prompts;
    prompts.yesNoAnswers = {true};
    MersenneRandom random(7);
    CountingBusy busy;
    cmdSHAKE_Click(p, kSlots, prompts, random, busy);
    model.applyChanges();
    while (p.table.rowCount() > 0) {
        userEntersCell(p, kSlots, p.table.rowCount() / 2, p.table.currentColumn() == 1 ? 0 : 1);
        cmdMOVE_Click(p, kSlots, 2);
        model.applyChanges();
    }
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(resets, 0) << "only clearing resets the model";

    appendSongs(p, 0, 5);
    model.applyChanges();
    p.table.clear();
    model.applyChanges();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(testerFailures.isEmpty()) << testerFailures.join('\n').toStdString();
}

TEST_F(GridModelTest, DataShowsTheTablesTextsAndColours) {
    appendSongs(p, 0, 3);
    p.table.setCell(1, kTitle, "Ti\ttle \u00E9 \u65E5");  // a row's text, in UTF-8
    model.applyChanges();
    HILITEROW(p, 1);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.applyChanges();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), model.index(1, 0));
    EXPECT_EQ(changed[0][1].toModelIndex(), model.index(1, 2));

    EXPECT_EQ(model.data(model.index(1, 2), Qt::DisplayRole).toString(),
              QString("Ti\ttle \u00E9 \u65E5"));
    EXPECT_EQ(model.data(model.index(1, 4), Qt::DisplayRole).toString(), "2");
    EXPECT_EQ(model.data(model.index(1, 0), Qt::BackgroundRole).value<QColor>(),
              QColor(255, 255, 255));
    EXPECT_EQ(model.data(model.index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(model.data(model.index(1, 3), Qt::BackgroundRole).value<QColor>(), QColor(0, 0, 0));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::ForegroundRole).value<QColor>(),
              QColor(255, 255, 255));
    EXPECT_EQ(model.columnCount(), 5);
}

// A command on row 5,000 of 10,000 leaves the view scrolled where it was, and the view's
// current cell follows its row.
TEST_F(GridModelTest, ViewKeepsItsScrollPositionThroughACommand) {
    appendSongs(p, 0, 10000);
    model.applyChanges();
    QTableView view;
    showScrolled(view, 4990);
    view.setCurrentIndex(model.index(5000, 1));
    QApplication::processEvents();
    const int scrolled = view.verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    userEntersCell(p, kSlots, 5000, 1);
    cmdMOVE_Click(p, kSlots, 0);  // UP
    model.applyChanges();
    QApplication::processEvents();
    EXPECT_EQ(view.verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(view.currentIndex().row(), 4999);

    cmdPL_Click(p, kSlots, 4);    // NO ORDER: a layout change and a renumbering
    cmdMOVE_Click(p, kSlots, 2);  // CUT
    model.applyChanges();
    QApplication::processEvents();
    EXPECT_EQ(view.verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(model.rowCount(), 9999);
}

// Duplicate removal can drop thousands of rows scattered over the table. The view pays
// for each removal notification in proportion to its rows, so such a removal reaches it
// as one removal and one insertion of the rows kept in between, which must still show
// the right rows at every step and leave the scroll position alone.
TEST_F(GridModelTest, ScatteredRemovalIsAnnouncedInTwoStepsAndShowsTheRowsKept) {
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    struct Case {
        int rows;
        int twinEvery;      // every k-th row repeats the path of the row above it
        int notifications;  // a few removals are announced one by one
    };
    for (const Case c : {Case{10000, 2, 2}, Case{10001, 2, 2}, Case{301, 3, 2}, Case{40, 4, 10}}) {
        p.table.clear();
        // Column 0 differs from row to row, since the model tester compares its texts
        // around each notification.
        for (int i = 0; i < c.rows; ++i)
            p.table.appendRow({"category " + std::to_string(i), "artist", "title",
                               "/m/" + std::to_string(i) + ".mp3", ""});
        RENUM(p, kSlots);
        for (int i = c.twinEvery - 1; i < c.rows; i += c.twinEvery)
            p.table.setCell(i, kFilePath, std::string(p.table.cell(i - 1, kFilePath)));
        model.applyChanges();
        QTableView view;
        showScrolled(view, c.rows / 10);
        QApplication::processEvents();
        const int scrolled = view.verticalScrollBar()->value();

        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        KILLTWIN(p, kSlots, TwinsBy::FilePath);
        model.applyChanges();
        QApplication::processEvents();

        const int kept = c.rows - c.rows / c.twinEvery;
        ASSERT_EQ(p.table.rowCount(), kept) << c.rows;
        ASSERT_EQ(model.rowCount(), kept) << c.rows;
        EXPECT_EQ(removed.count() + inserted.count(), c.notifications) << c.rows;
        for (int r = 0; r < kept; ++r) {
            ASSERT_EQ(model.index(r, kFilePath).data().toString().toStdString(),
                      p.table.cell(r, kFilePath))
                << "row " << r << " of " << c.rows;
            ASSERT_EQ(model.index(r, kOrderNumber).data().toString(), QString::number(r + 1));
        }
        EXPECT_EQ(view.verticalScrollBar()->value(), scrolled) << c.rows;
    }
    EXPECT_TRUE(testerFailures.isEmpty()) << testerFailures.join('\n').toStdString();
}

}  // namespace
}  // namespace kelvor::test
