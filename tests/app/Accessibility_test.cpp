#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/Form1Fixture.h"
#include "app/PlaylistView.h"
#include "support/Mp3Builder.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

QString accessibleText(QWidget* w, QAccessible::Text kind) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(kind) : QString();
}

// Every control of the window: the widgets with an object name of ours (Qt names its
// own inner widgets "qt_...").
std::vector<QWidget*> controls(QWidget* window) {
    std::vector<QWidget*> all;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_")) all.push_back(w);
    }
    return all;
}

class Accessibility : public Form1Fixture {
  protected:
    // Shows the window and makes it the active one, so that it takes keyboard focus.
    void openActiveWindow(const std::string& folder) {
        openWindow(folder);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // One key press on the control that has the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key, modifiers);
    }
    QString focused() const {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString("(none)");
    }
    // Tab until `name` has the focus; fails after a whole round of the window.
    void tabTo(const QString& name) {
        for (int presses = 0; presses < 80 && focused() != name; ++presses) press(Qt::Key_Tab);
        ASSERT_EQ(focused(), name);
    }

    TempDir home;
};

// What a screen reader says for each control: every control that takes the focus has a
// name of its own, every container a name, every label a text or a description; the
// one-letter captions keep their letters and tool tips stay as they are.
TEST_F(Accessibility, EveryControlHasANameAndTheCaptionsStay) {
    openWindow();
    std::set<QString> focusNames;
    for (QWidget* w : controls(window.get())) {
        SCOPED_TRACE(w->objectName().toStdString());
        const QString name = accessibleText(w, QAccessible::Name);
        const QString description = accessibleText(w, QAccessible::Description);
        if (w->objectName() == "Shape") continue;  // the dark bar behind two labels
        if (qobject_cast<QLabel*>(w)) {
            EXPECT_FALSE(name.isEmpty() && description.isEmpty());
        } else {
            EXPECT_FALSE(name.isEmpty());
        }
        if (w->focusPolicy() != Qt::NoFocus) {
            EXPECT_TRUE(focusNames.insert(name).second)
                << "a second control is named " << name.toStdString();
        }
        if (qobject_cast<QAbstractButton*>(w) && w->objectName() != "cmdTXTFILTER") {
            EXPECT_FALSE(description.isEmpty());
        }
    }
    EXPECT_GE(focusNames.size(), 60u);

    struct Named {
        const char* object;
        const char* caption;
        const char* name;
        const char* toolTip;
    };
    const Named named[] = {
        {"cmdPL_0", "A", "Sort by category, A to Z", ""},
        {"cmdPL_1", "Z", "Sort by category, Z to A", ""},
        {"cmdPL_2", "A", "Sort by artist, A to Z", ""},
        {"cmdPL_3", "Z", "Sort by artist, Z to A", ""},
        {"cmdPL_4", "NO ORDER", "NO ORDER", ""},
        {"cmdMOVE_3", "1", "Move the selected song to the top", ""},
        {"cmdMOVE_0", "UP", "UP", "move up"},
        {"cmdMOVE_1", "DOWN", "DOWN", "move down"},
        {"cmdMOVE_2", "CUT", "Cut the selected song", ""},
        {"cmdTXTFILTER", "?", "Filter the scan", ""},
    };
    for (const Named& n : named) {
        auto* button = child<QPushButton>(n.object);
        EXPECT_EQ(button->text(), n.caption);
        EXPECT_EQ(accessibleText(button, QAccessible::Name), n.name);
        EXPECT_EQ(button->toolTip(), n.toolTip);
    }
    EXPECT_EQ(accessibleText(child("DISCOgrid"), QAccessible::Name), "Playlist");
    EXPECT_EQ(accessibleText(child("FramePLAYLIST"), QAccessible::Name), "Quotas");
}

// Tab visits the controls in this order, and goes round; Shift+Tab goes back. Every
// category has a folder, so every quota control is enabled and on the way.
TEST_F(Accessibility, TabGoesThroughTheControlsInTheWindowsOrder) {
    std::string settings = "[style]\n";
    for (int i = 1; i <= 20; ++i) {
        settings += std::to_string(i) + "=" + home.folder("music/" + std::to_string(i)) + "\n";
    }
    home.write("program/autodj.ini", settings);
    openActiveWindow(home.file("program"));
    EXPECT_EQ(focused(), "cmdTXTFILTER");  // the window opens with the focus there
    press(Qt::Key_Tab);
    press(Qt::Key_Space);  // the scan
    ASSERT_TRUE(child("PROG_19")->isEnabled());

    QStringList expected = {"cmdTXTFILTER", "cmdLOAD", "CheckCUE"};
    for (int i = 0; i < 20; ++i) {
        expected << QString("scrollMUSIC_%1").arg(i) << QString("PROG_%1").arg(i);
    }
    expected << "cmdMAKEPL"
             << "chkDUPES"
             << "cmdRST"
             << "cmdCLEAR"
             << "cmdOPEN"
             << "cmdSAVE"
             << "DISCOgrid"
             << "cmdPL_0"
             << "cmdPL_1"
             << "cmdPL_2"
             << "cmdPL_3"
             << "cmdSHAKE"
             << "cmdPL_4"
             << "cmdMOVE_3"
             << "cmdMOVE_0"
             << "cmdMOVE_1"
             << "cmdMOVE_2"
             << "cmdTXTFILTER";
    EXPECT_EQ(focused(), "cmdLOAD");  // the scan leaves the focus where it was
    tabTo("cmdTXTFILTER");
    QStringList visited = {focused()};
    for (int k = 1; k < expected.size(); ++k) {
        press(Qt::Key_Tab);
        visited << focused();
    }
    EXPECT_EQ(visited, expected);

    QStringList back = {focused()};
    for (int k = 1; k < expected.size(); ++k) {
        press(Qt::Key_Tab, Qt::ShiftModifier);
        back << focused();
    }
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(back, expected);
}

// A song of its own: an ID3v2.3 tag with artist and title, then audio frames.
void writeSong(const std::string& path, const std::string& artist, const std::string& title) {
    writeFile(path, Mp3Builder()
                        .add(id3v2Tag({textFrame("TPE1", artist), textFrame("TIT2", title)}))
                        .add(cbr128Frames(40))
                        .bytes());
}

// Rock: two songs, Jazz: one, each by an artist of its own; the settings beside the
// program folder "program". Returns the two category folders.
std::pair<std::string, std::string> writeLibrary(const TempDir& home) {
    const std::string rock = home.folder("music/Rock");
    const std::string jazz = home.folder("music/Jazz");
    writeSong(rock + "/zed.mp3", "Zed", "Last");
    writeSong(rock + "/amy.mp3", "Amy", "First");
    writeSong(jazz + "/mia.mp3", "Mia", "Middle");
    home.write("program/autodj.ini", "[style]\n1=" + rock + "\n2=" + jazz + "\n");
    return {rock, jazz};
}

// Scan, quotas, build, row highlight, sort, save, clear and load, all from the keyboard:
// Tab to a control, Space on a button, the arrows on a quota bar and in the grid, digits
// in a quota box; the dialogs answer from the script.
TEST_F(Accessibility, AWholePlaylistIsMadeSortedSavedAndLoadedByKeysAlone) {
    const auto [rock, jazz] = writeLibrary(home);
    openActiveWindow(home.file("program"));
    auto* grid = child<QTableView>("DISCOgrid");
    auto artists = [grid] {
        QStringList all;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            all << grid->model()->index(r, 1).data().toString();
        }
        return all;
    };

    tabTo("cmdLOAD");
    press(Qt::Key_Space);
    EXPECT_EQ(window->windowTitle(), "Kelvor PLAY LIST MAKER - 3 song(s)");

    tabTo("scrollMUSIC_0");
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    EXPECT_EQ(child<QLineEdit>("PROG_0")->text(), "2");
    tabTo("PROG_1");
    press(Qt::Key_End);
    press(Qt::Key_Home, Qt::ShiftModifier);
    press(Qt::Key_1);
    EXPECT_EQ(child<QPushButton>("cmdMAKEPL")->text(), "3 song(s) to ADD");
    press(Qt::Key_Tab);  // the categories without a folder are not on the way
    EXPECT_EQ(focused(), "cmdMAKEPL");
    press(Qt::Key_Space);
    ASSERT_EQ(grid->model()->rowCount(), 3);

    // The arrows in the grid select a song as a click does: its category shows.
    tabTo("DISCOgrid");
    child<QLabel>("lblCAT")->clear();
    press(Qt::Key_Down);
    const int row = grid->currentIndex().row();
    const QString category = grid->model()->index(row, 0).data().toString();
    EXPECT_TRUE(child<QLabel>("lblCAT")->text().startsWith(category))
        << child<QLabel>("lblCAT")->text().toStdString();

    tabTo("cmdPL_2");
    press(Qt::Key_Space);
    EXPECT_EQ(artists(), (QStringList{"Amy", "Mia", "Zed"}));

    const std::string saved = home.file("keys.kvl");
    prompts.yesNoAnswers = {true};
    prompts.fileAnswers = {saved};
    tabTo("cmdSAVE");
    press(Qt::Key_Space);
    const std::string lines = contentOf(saved);
    for (const std::string& path : {rock + "/zed.mp3", rock + "/amy.mp3", jazz + "/mia.mp3"}) {
        EXPECT_NE(lines.find(path + "\r\n"), std::string::npos) << path << " in " << lines;
    }
    EXPECT_EQ(window->windowTitle(),
              QString::fromStdString("Kelvor PLAY LIST MAKER - 3 song(s) - " + saved));

    prompts.yesNoAnswers = {true};
    tabTo("cmdCLEAR");
    press(Qt::Key_Space);
    EXPECT_EQ(grid->model()->rowCount(), 0);
    prompts.fileAnswers = {saved};
    tabTo("cmdOPEN");
    press(Qt::Key_Space);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    std::vector<std::string> kinds;
    for (const auto& asked : prompts.asked) kinds.push_back(asked.kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"yesno", "save", "yesno", "open"}));
}

// Space on the grid is what a click on its current cell is, whatever that does.
TEST_F(Accessibility, SpaceInTheGridIsAClickOnTheCurrentCell) {
    writeLibrary(home);
    openActiveWindow(home.file("program"));
    QTest::mouseClick(child<QPushButton>("cmdLOAD"), Qt::LeftButton);
    child<QLineEdit>("PROG_0")->setText("2");
    QTest::mouseClick(child<QPushButton>("cmdMAKEPL"), Qt::LeftButton);
    auto* grid = child<PlaylistView>("DISCOgrid");
    ASSERT_EQ(grid->model()->rowCount(), 2);
    grid->setFocus();
    press(Qt::Key_Down);
    const QModelIndex current = grid->currentIndex();
    ASSERT_TRUE(current.isValid());

    QSignalSpy entered(grid, &PlaylistView::userClicksCell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(current).center());
    press(Qt::Key_Space);
    ASSERT_EQ(entered.size(), 2);
    EXPECT_EQ(entered[0], (QList<QVariant>{current.row(), current.column()}));
    EXPECT_EQ(entered[1], entered[0]);
    EXPECT_EQ(grid->currentIndex(), current);
}

// A box disables the window's controls as it shows; a screen reader's "set value" on a
// bar and "set text" on a box must then change nothing, as a click or a key would not.
TEST_F(Accessibility, ADisabledQuotaControlRefusesAScreenReadersChanges) {
    writeLibrary(home);
    openActiveWindow(home.file("program"));
    QTest::mouseClick(child<QPushButton>("cmdLOAD"), Qt::LeftButton);
    auto* bar = child<QScrollBar>("scrollMUSIC_0");
    auto* box = child<QLineEdit>("PROG_0");
    auto* make = child<QPushButton>("cmdMAKEPL");
    ASSERT_GE(bar->maximum(), 2);
    QAccessibleInterface* barReader = QAccessible::queryAccessibleInterface(bar);
    QAccessibleInterface* boxReader = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(barReader->valueInterface(), nullptr);
    ASSERT_NE(boxReader->editableTextInterface(), nullptr);

    bar->setEnabled(false);
    box->setEnabled(false);
    barReader->valueInterface()->setCurrentValue(2);
    EXPECT_EQ(bar->value(), 0);
    boxReader->setText(QAccessible::Value, "1");
    boxReader->editableTextInterface()->insertText(0, "1");
    EXPECT_EQ(box->text(), "0");
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(make->text(), "0 song(s) to ADD");

    // Enabled again, the same requests are the user's own changes.
    bar->setEnabled(true);
    box->setEnabled(true);
    barReader->valueInterface()->setCurrentValue(2);
    EXPECT_EQ(box->text(), "2");
    boxReader->setText(QAccessible::Value, "1");
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(make->text(), "1 song(s) to ADD");
}

}  // namespace
}  // namespace kelvor::test
