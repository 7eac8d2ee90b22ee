// The window's LOAD and SAVE through the real message boxes and file dialogs, in the
// formats the dialogs offer.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <qpa/qwindowsysteminterface.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/Form1Fixture.h"
#include "app/QtPlatform.h"
#include "support/Mp3Builder.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

// Answers the modal windows of the application as they are shown, one scripted answer
// each, in order. A window with no answer left is noted and closed, so an unexpected
// box fails the test instead of hanging it.
class DialogScript : public QObject {
  public:
    using Answer = std::function<void(QWidget&)>;

    DialogScript() { qApp->installEventFilter(this); }
    ~DialogScript() override { qApp->removeEventFilter(this); }

    std::deque<Answer> answers;
    QStringList unexpected;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QDialog*>(watched);
        if (event->type() != QEvent::Show || window == nullptr || !window->isWindow()) return false;
        QPointer<QDialog> dialog(window);
        if (answers.empty()) {
            unexpected << dialog->windowTitle();
            QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
            return false;
        }
        Answer answer = std::move(answers.front());
        answers.pop_front();
        // Once the window's own event loop runs.
        QTimer::singleShot(0, dialog, [dialog, answer] { answer(*dialog); });
        return false;
    }
};

// A Yes to a question box.
DialogScript::Answer yes() {
    return [](QWidget& w) {
        auto* box = qobject_cast<QMessageBox*>(&w);
        ASSERT_NE(box, nullptr) << w.windowTitle().toStdString();
        box->button(QMessageBox::Yes)->click();
    };
}

// In a file dialog: notes its filters and the one selected, selects `filter`, then
// types `name` and presses Return, as a user does.
DialogScript::Answer choose(QStringList& filters, QString& selected, const QString& filter,
                            const QString& name) {
    return [&filters, &selected, filter, name](QWidget& w) {
        auto* dialog = qobject_cast<QFileDialog*>(&w);
        ASSERT_NE(dialog, nullptr) << w.windowTitle().toStdString();
        filters = dialog->nameFilters();
        selected = dialog->selectedNameFilter();
        dialog->selectNameFilter(filter);
        // The name is typed once the dialog has shown the files of the new filter.
        QTimer::singleShot(0, dialog, [dialog, name] {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, name);
            QTest::keyClick(edit, Qt::Key_Return);
        });
    };
}

// The OK of a message box.
DialogScript::Answer ok() {
    return [](QWidget& w) {
        auto* box = qobject_cast<QMessageBox*>(&w);
        ASSERT_NE(box, nullptr) << w.windowTitle().toStdString();
        box->button(QMessageBox::Ok)->click();
    };
}

// What the window system sends when the user clicks a window's close button.
void closeButtonOf(QWidget& window) {
    QWindowSystemInterface::handleCloseEvent(window.windowHandle());
    QWindowSystemInterface::flushWindowSystemEvents();
}

class Form1PlaylistFiles : public Form1Fixture {
  protected:
    void SetUp() override {
        programFolder = home.folder("program");
        for (const char* name : {"music/Rock/a.mp3", "music/Caf\xC3\xA9/\xC3\xA9t\xC3\xA9.mp3"}) {
            Mp3Builder b;
            b.add(id3v2Tag({textFrame("TPE1", "Artist"), textFrame("TIT2", "Title")}));
            b.add(cbr128Frames(300));  // 8 seconds
            songs.push_back(home.file(name));
            home.write(name);
            writeFile(songs.back(), b.bytes());
        }
        window = std::make_unique<Form1>(Form1Services{&qtPrompts, &pump, &busy, &random,
                                                       programFolder, programFolder, readTrack});
        window->show();
        qtPrompts.setParent(window.get());
    }

    void TearDown() override { window.reset(); }  // before the prompts it uses

    void click(const char* name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    std::vector<std::string> shownPaths() {
        QAbstractItemModel* model = child<QTableView>("DISCOgrid")->model();
        std::vector<std::string> paths;
        for (int r = 0; r < model->rowCount(); ++r)
            paths.push_back(QFile::encodeName(model->index(r, 3).data().toString()).toStdString());
        return paths;
    }

    TempDir home;
    std::string programFolder;
    std::vector<std::string> songs;
    QtPrompts qtPrompts;
    DialogScript script;
    QStringList filters;
    QString selected;
};

TEST_F(Form1PlaylistFiles, SavedAsM3u8ChosenInTheDialogAndLoadedBack) {
    const std::string kvlBytes = songs[0] + "\r\n" + songs[1] + "\r\n";
    home.write("program/in.kvl", kvlBytes);
    script.answers = {choose(filters, selected, "PlayList files (*.kvl)", "in.kvl")};
    click("cmdOPEN");
    EXPECT_EQ(filters, (QStringList{"PlayList files (*.kvl)",
                                    "M3U, PLS and XSPF playlists (*.m3u *.m3u8 *.pls *.xspf)"}));
    EXPECT_EQ(selected, "PlayList files (*.kvl)");
    ASSERT_EQ(shownPaths(), songs);

    // The .m3u8 filter chosen, and a name that ends in .m3u8: M3U8.
    script.answers = {yes(), choose(filters, selected, "M3U8 playlists (*.m3u8)", "mine.m3u8")};
    click("cmdSAVE");
    EXPECT_EQ(filters, (QStringList{"PlayList files (*.kvl)", "M3U8 playlists (*.m3u8)",
                                    "PLS and XSPF playlists (*.pls *.xspf)"}));
    EXPECT_EQ(selected, "PlayList files (*.kvl)");
    const std::string m3u8 = programFolder + "/mine.m3u8";
    EXPECT_EQ(contentOf(m3u8), "#EXTM3U\n#EXTINF:8,Artist - Title\n" + songs[0] +
                                   "\n#EXTINF:8,Artist - Title\n" + songs[1] + "\n");
    EXPECT_EQ(window->windowTitle().toStdString(), "Kelvor PLAY LIST MAKER - 0 song(s) - " + m3u8);

    // The same filter and a name without the extension: the name decides, a .kvl file
    // as it always was.
    script.answers = {yes(), choose(filters, selected, "M3U8 playlists (*.m3u8)", "typed")};
    click("cmdSAVE");
    EXPECT_EQ(contentOf(programFolder + "/typed"),
              songs[0] + "\r\n" + home.path() + "/music/Caf\xE9/\xE9t\xE9.mp3\r\n");

    script.answers = {yes()};
    click("cmdCLEAR");
    ASSERT_TRUE(shownPaths().empty());
    script.answers = {choose(
        filters, selected, "M3U, PLS and XSPF playlists (*.m3u *.m3u8 *.pls *.xspf)", "mine.m3u8")};
    click("cmdOPEN");
    EXPECT_EQ(shownPaths(), songs);
    EXPECT_EQ(window->windowTitle().toStdString(),
              "Kelvor PLAY LIST MAKER - 0 song(s) - " + m3u8 + "*imported");
    EXPECT_TRUE(script.answers.empty());
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join('\n').toStdString();
}

// A load whose every line names a missing file shows a box per line; the window's close
// button, clicked while one shows, closes the window and that box, and the load ends
// without showing another. While a box shows, the window's controls take no click (LOAD
// clicked again would start a second load); afterwards they are as they were.
TEST_F(Form1PlaylistFiles, TheCloseButtonLeavesALoadOfMissingFiles) {
    std::string lines;
    for (int k = 0; k < 1000; ++k) lines += "/gone/Rock/" + std::to_string(k) + ".mp3\r\n";
    home.write("program/missing.kvl", lines + songs[0] + "\r\n");

    // The window's own controls, not those of a box parented to it.
    auto enabledStates = [this] {
        std::vector<std::pair<QString, bool>> states;
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->window() == window.get()) states.emplace_back(w->objectName(), w->isEnabled());
        return states;
    };
    const auto before = enabledStates();
    QStringList seen, stillOpen;
    std::vector<QString> enabledDuringBox;
    // An answer to a message box; any other window is noted and closed.
    auto toBox = [&](std::function<void(QMessageBox&)> answer) -> DialogScript::Answer {
        return [&, answer](QWidget& w) {
            auto* box = qobject_cast<QMessageBox*>(&w);
            if (box == nullptr) {
                script.unexpected << w.windowTitle();
                static_cast<QDialog&>(w).reject();
                return;
            }
            seen << box->windowTitle() + ": " + box->text();
            for (const auto& [name, enabled] : enabledStates())
                if (enabled) enabledDuringBox.push_back(name);
            answer(*box);
        };
    };
    const auto clickLoadThenOk = toBox([&](QMessageBox& box) {
        QPushButton* load = child<QPushButton>("cmdOPEN");
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          load->mapTo(window.get(), load->rect().center()));
        ok()(box);
    });
    const auto closeTheWindow = toBox([&](QMessageBox& box) {
        closeButtonOf(*window);
        if (box.isVisible()) {
            stillOpen << box.windowTitle();
            ok()(box);
        }
    });
    script.answers = {choose(filters, selected, "PlayList files (*.kvl)", "missing.kvl"),
                      clickLoadThenOk, toBox([](QMessageBox& box) { ok()(box); }), closeTheWindow};
    click("cmdOPEN");

    const QString title = QStringLiteral("Error !!! This file do not exist...");
    EXPECT_EQ(seen, (QStringList{title + ": /gone/Rock/0.mp3", title + ": /gone/Rock/1.mp3",
                                 title + ": /gone/Rock/2.mp3"}));
    EXPECT_TRUE(stillOpen.isEmpty()) << "the box stayed open";
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(script.unexpected.isEmpty())
        << script.unexpected.size()
        << " more windows, the first: " << script.unexpected.value(0).toStdString();
    EXPECT_EQ(shownPaths(), std::vector<std::string>{songs[0]}) << "the load ends as it would";
    EXPECT_TRUE(enabledDuringBox.empty())
        << enabledDuringBox.front().toStdString() << " could be used during a box";
    EXPECT_EQ(enabledStates(), before);
}

}  // namespace
}  // namespace kelvor::test
