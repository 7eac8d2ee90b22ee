/*
 * Pins down the main window as it stands right after opening, before any scan: captions, geometry,
 * window flags, grid columns, starting state and the names given to screen readers. Each test
 * opens its own window and finds controls by object name, where an indexed control is its base
 * name, an underscore and an index from 0. Renaming a control therefore breaks these tests even if
 * the window looks the same. Expected values stand in tables inside the tests and must change
 * together with the layout.
 */
#include <QAccessible>
#include <QCheckBox>
#include <QTableView>

#include "app/Form1Fixture.h"
#include "app/Layout.h"

namespace kelvor::test {
namespace {

using Form1StartUp = Form1Fixture;

TEST_F(Form1StartUp, CaptionAndSlotNumbers) {
    openWindow();
    EXPECT_EQ(window->windowTitle(), "Kelvor PLAY LIST MAKER - no play list");
    // Starts below any valid position, so a first label at y = 0 would still pass.
    int lastTop = -1;
    for (int i = 0; i < kSlotCount; ++i) {
        auto* label = child<QLabel>("lbl", i);
        EXPECT_EQ(label->text(), QString::number(i + 1));
        EXPECT_GT(label->y(), lastTop) << "numbers run from top to bottom";
        lastTop = label->y();
    }
}

TEST_F(Form1StartUp, QuotaControlsStartDisabledAndMakeButtonEnabled) {
    openWindow();
    for (int i = 0; i < kSlotCount; ++i) {
        auto* bar = child<QScrollBar>("scrollMUSIC", i);
        auto* box = child<QLineEdit>("PROG", i);
        EXPECT_FALSE(bar->isEnabled());
        EXPECT_EQ(bar->value(), 0);
        EXPECT_EQ(bar->pageStep(), 5);
        EXPECT_EQ(bar->singleStep(), 1);
        EXPECT_FALSE(box->isEnabled());
        EXPECT_EQ(box->text(), "0");
        // Before a scan the name is empty. The "?" for a slot without a value appears only once a
        // scan has run.
        EXPECT_TRUE(child<QLabel>("music", i)->text().isEmpty());
        EXPECT_TRUE(child<QLabel>("nbMUSIC", i)->text().isEmpty());
    }
    auto* make = child<QPushButton>("cmdMAKEPL");
    // The button is enabled even with nothing to add, unlike the quota controls.
    EXPECT_TRUE(make->isEnabled());
    EXPECT_EQ(make->text(), "0 song(s) to ADD");
    EXPECT_FALSE(child<QCheckBox>("CheckCUE")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("chkDUPES")->isChecked());
}

TEST_F(Form1StartUp, GridColumnWidths) {
    openWindow();
    auto* grid = child<QTableView>("DISCOgrid");
    // Stops the test on a wrong column count, since the widths below are checked for exactly five
    // columns.
    ASSERT_EQ(grid->model()->columnCount(), 5);
    EXPECT_EQ(grid->model()->rowCount(), 0);
    // The last two columns, file path and order number, stay in the model but have no width, so
    // the user does not see them. The other three take 100 + 187 + 233 = 520 of the grid's 533
    // pixels.
    const int expected[] = {100, 187, 233, 0, 0};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(grid->columnWidth(c), expected[c]) << "column " << c;
}

TEST_F(Form1StartUp, HiddenControlsLieOutsideTheClientArea) {
    openWindow();
    const QRect client = window->rect();
    for (const char* name : {"Frame_0", "lblSUM"}) {
        QWidget* w = child(name);
        // A control's own geometry is relative to its parent, so it is mapped to the window before
        // the comparison with the client area.
        const QRect onWindow(w->mapTo(window.get(), QPoint(0, 0)), w->size());
        EXPECT_FALSE(client.intersects(onWindow)) << name;
        EXPECT_EQ(child<QLabel>("lblSUM")->text(), "0");
    }
}

TEST_F(Form1StartUp, ResetButtonIsOnTopOfThePlaylistBand) {
    openWindow();
    QWidget* rst = child("cmdRST");
    const QPoint centre = rst->mapTo(window.get(), rst->rect().center());
    // childAt() returns the topmost child at a point. The centre lies at x = 448 + 8 + 33 = 489
    // and y = 1 + 15 + 21 = 37, which Frame_1 also covers, so Frame_2 with the button must be
    // stacked above Frame_1.
    EXPECT_EQ(window->childAt(centre), rst);
}

TEST_F(Form1StartUp, FixedSizeWindowWithoutMinimiseOrMaximise) {
    openWindow();
    // The frame, margins included, is 1024 x 768, and the client area cannot change.
    EXPECT_EQ(window->frameGeometry().size(), QSize(1024, 768));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->size(), window->minimumSize());
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::Window));
    // Without this flag Qt adds its default title bar buttons, so the absence of the two tested
    // last depends on it.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(Form1StartUp, StateVariablesStartAsDocumented) {
    openWindow();
    EXPECT_EQ(window->library().LibraryTotal, 0);
    EXPECT_TRUE(window->library().FilterText.empty());
    const Playlist& s = window->playlist();
    EXPECT_FALSE(s.PlaylistSorted);
    EXPECT_EQ(s.SelectedRow, 0);
    // Every category starts without rows in the playlist.
    for (auto n : s.CategoryRowCount) EXPECT_EQ(n, 0);
}

// Positions worked out by hand from the twips of the layout tables.
TEST_F(Form1StartUp, ControlsSitWhereTheLayoutPutsThem) {
    openWindow();
    struct Expect {
        const char* name;
        // Slots are 32 pixels apart from y = 32, so slot 19 lies at 32 + 19 * 32 = 640. The quota
        // controls use the same numbers inside FramePLAYLIST, whose top is 1, and so sit one pixel
        // lower on the window than the labels.
        QRect geometry;  // in the control's container
        const char* parent;
    };
    // The index of a cmdMOVE button is not its place on the screen: from left to right they run 3,
    // 0, 1, 2, in steps of 53 pixels.
    const Expect cases[] = {
        {"FramePLAYLIST", {280, 1, 177, 785}, "Form1"},
        {"Frame_2", {448, 1, 89, 72}, "Form1"},
        {"Frame_1", {456, 1, 569, 784}, "Form1"},
        {"lbl_0", {8, 32, 30, 25}, "Form1"},
        {"music_19", {48, 640, 150, 25}, "Form1"},
        {"nbMUSIC_5", {210, 192, 60, 25}, "Form1"},
        {"scrollMUSIC_1", {8, 64, 100, 25}, "FramePLAYLIST"},
        {"PROG_19", {110, 640, 47, 25}, "FramePLAYLIST"},
        {"cmdTXTFILTER", {8, 672, 33, 60}, "Form1"},
        {"cmdLOAD", {48, 672, 153, 60}, "Form1"},
        {"CheckCUE", {208, 680, 73, 49}, "Form1"},
        {"cmdRST", {8, 15, 68, 44}, "Frame_2"},
        {"cmdMAKEPL", {8, 672, 100, 60}, "FramePLAYLIST"},
        {"chkDUPES", {112, 672, 73, 57}, "FramePLAYLIST"},
        {"DISCOgrid", {16, 128, 533, 537}, "Frame_1"},
        {"cmdCLEAR", {96, 8, 100, 65}, "Frame_1"},
        {"cmdOPEN", {348, 8, 100, 65}, "Frame_1"},
        {"cmdSAVE", {448, 8, 100, 65}, "Frame_1"},
        {"cmdPL_4", {16, 702, 161, 30}, "Frame_1"},
        {"cmdMOVE_3", {205, 702, 53, 30}, "Frame_1"},
        {"cmdMOVE_0", {258, 702, 53, 30}, "Frame_1"},
        {"cmdMOVE_1", {311, 702, 53, 30}, "Frame_1"},
        {"cmdMOVE_2", {364, 702, 53, 30}, "Frame_1"},
        {"cmdSHAKE", {448, 672, 100, 60}, "Frame_1"},
    };
    for (const auto& e : cases) {
        QWidget* w = child(e.name);
        EXPECT_EQ(w->geometry(), e.geometry) << e.name;
        // The same geometry in another container would put the control elsewhere on the window, so
        // the parent is checked too.
        EXPECT_EQ(w->parentWidget()->objectName(), e.parent) << e.name;
    }
}

TEST_F(Form1StartUp, CaptionsAndToolTips) {
    openWindow();
    struct Expect {
        const char* name;
        const char* caption;
        // An empty string here means that the button must have no tooltip.
        const char* toolTip;
    };
    const Expect cases[] = {
        {"cmdLOAD", "SCAN MY MUSIC LIBRAIRY", ""},
        {"cmdTXTFILTER", "?", ""},
        {"cmdRST", "RST", ""},
        {"cmdCLEAR", "CLEAR", ""},
        {"cmdOPEN", "LOAD", ""},
        {"cmdSAVE", "SAVE", ""},
        {"cmdSHAKE", "SHAKE", ""},
        {"cmdPL_0", "A", ""},
        {"cmdPL_1", "Z", ""},
        {"cmdPL_2", "A", ""},
        {"cmdPL_3", "Z", ""},
        {"cmdPL_4", "NO ORDER", ""},
        {"cmdMOVE_0", "UP", "move up"},
        {"cmdMOVE_1", "DOWN", "move down"},
        {"cmdMOVE_2", "CUT", ""},
        {"cmdMOVE_3", "1", ""},
    };
    for (const auto& e : cases) {
        auto* b = child<QPushButton>(e.name);
        // Captions are compared letter for letter, so a change of spelling or case in the layout
        // has to be repeated in this table.
        EXPECT_EQ(b->text(), e.caption) << e.name;
        EXPECT_EQ(b->toolTip(), e.toolTip) << e.name;
    }
    EXPECT_EQ(child<QCheckBox>("CheckCUE")->text(), "ONLY with cue");
    EXPECT_EQ(child<QCheckBox>("chkDUPES")->text(), "NO Dupes");
    EXPECT_EQ(child<QLabel>("lblINFOS_0")->text(), "Folder name");
    EXPECT_EQ(child<QLabel>("lblINFOS_1")->text(), "Song(s) in");
    EXPECT_EQ(child<QLabel>("lblINFOS_2")->text(), "Song(s) to add in playlist");
    EXPECT_EQ(child<QLabel>("Label")->text(), "with selected song");
}

// Leaves a picture of the window in the build folder for a person to look at.
TEST_F(Form1StartUp, WritesScreenshot) {
    openWindow();
    const QPixmap shot = window->grab();
    // A pixmap's size is in device pixels and the window's is not, so the two agree only at a
    // device pixel ratio of 1.
    EXPECT_EQ(shot.size(), window->size());
    // The path is a macro that the build must define. save() returns false if the file cannot be
    // written, which fails the test.
    EXPECT_TRUE(shot.save(KELVOR_SCREENSHOT_PATH));
}

}  // namespace
}  // namespace kelvor::test

namespace kelvor::test {
namespace {

// What a screen reader hears: controls without a telling caption have a name, and a
// label keeps its own text as its name.
TEST_F(Form1StartUp, ScreenReaderNames) {
    openWindow();
    auto name = [](QWidget* w) {
        return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
    };
    // Spoken numbers count from 1 like the labels on the window, so PROG_0 belongs to category 1.
    EXPECT_EQ(name(child("PROG_0")), "Songs to add from category 1");
    EXPECT_EQ(name(child("scrollMUSIC_19")), "Quota of category 20");
    EXPECT_EQ(name(child("cmdTXTFILTER")), "Filter the scan");
    EXPECT_EQ(name(child("cmdLOAD")), "SCAN MY MUSIC LIBRAIRY");
    auto* music = child<QLabel>("music_2");
    music->setText("Rock");
    EXPECT_EQ(name(music), "Rock");
    // The fixed wording goes into the description, which leaves the name free for the folder name
    // the label shows.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(music)->text(QAccessible::Description),
              "Name of category 3");

    // The grid shows no headers, yet its columns have names for a screen reader.
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(child("DISCOgrid"));
    EXPECT_EQ(grid->text(QAccessible::Name), "Playlist");
    // Stops here if there is no table interface, because the lines below go through the pointer.
    ASSERT_NE(grid->tableInterface(), nullptr);
    EXPECT_EQ(grid->tableInterface()->columnDescription(0), "Category");
    EXPECT_EQ(grid->tableInterface()->columnDescription(1), "Artist");
    EXPECT_EQ(grid->tableInterface()->columnDescription(2), "Title");
}

}  // namespace
}  // namespace kelvor::test
