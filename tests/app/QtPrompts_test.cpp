#include "app/QtPlatform.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace kelvor::test {
namespace {

// Runs `choose` while `answer` acts on the file dialog it opens. Any other window that
// comes up (an overwrite question, a "file not found" box) is noted and closed, so a
// wrong dialog fails the test instead of hanging it.
std::optional<std::string> withDialog(const std::function<std::optional<std::string>()>& choose,
                                      const std::function<void(QFileDialog&)>& answer,
                                      QStringList& otherWindows) {
    QTimer poll;
    bool answered = false;
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ++ticks;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                otherWindows << box->windowTitle() + ": " + box->text();
                box->reject();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
                if (!answered) {
                    // From a timer of its own: a box the answer brings up runs its own
                    // event loop, in which this poll must go on to close it.
                    answered = true;
                    QTimer::singleShot(0, dialog, [dialog, &answer] { answer(*dialog); });
                } else if (ticks > 250) {
                    dialog->reject();  // it would not take the answer
                }
            }
        }
    });
    poll.start(20);
    return choose();
}

// Types `name` in the dialog's file name box and presses Return, as a user does.
void typeName(QFileDialog& dialog, const QString& name) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
}

class QtPromptsTest : public ::testing::Test {
  protected:
    QtPrompts prompts;
    TempDir home;
    QStringList otherWindows;
};

TEST_F(QtPromptsTest, OpenTakesANameThatNamesNothing) {
    const std::string folder = home.folder("program");
    QString title, directory;
    const auto chosen = withDialog(
        [&] {
            return prompts.openFile("KELVOR - Load a Playlist", folder, "PlayList files (*.kvl)");
        },
        [&](QFileDialog& d) {
            title = d.windowTitle();
            directory = d.directory().absolutePath();
            typeName(d, "nothere.kvl");
        },
        otherWindows);
    EXPECT_EQ(title, "KELVOR - Load a Playlist");
    EXPECT_EQ(directory.toStdString(), folder);
    EXPECT_EQ(chosen, folder + "/nothere.kvl");
    EXPECT_TRUE(otherWindows.isEmpty()) << otherWindows.join('\n').toStdString();
}

TEST_F(QtPromptsTest, SaveReplacesAnExistingFileWithoutAskingAndKeepsATypedName) {
    const std::string existing = home.write("lists/mine.kvl", "old\r\n");
    for (const std::string& name : {std::string("mine.kvl"), std::string("typed")}) {
        QStringList selected;
        const auto chosen = withDialog(
            [&] {
                return prompts.saveFile("KELVOR - Save this Playlist", existing,
                                        "PlayList files (*.kvl)");
            },
            [&](QFileDialog& d) {
                selected = d.selectedFiles();  // the start names a file: it comes selected
                typeName(d, QString::fromStdString(name));
            },
            otherWindows);
        EXPECT_EQ(selected, QStringList{QString::fromStdString(existing)});
        EXPECT_EQ(chosen, home.file("lists/" + name));
    }
    EXPECT_TRUE(otherWindows.isEmpty()) << otherWindows.join('\n').toStdString();
}

TEST_F(QtPromptsTest, CancelChoosesNothing) {
    const auto chosen = withDialog(
        [&] {
            return prompts.openFile("KELVOR - Load a Playlist", home.path(),
                                    "PlayList files (*.kvl)");
        },
        [](QFileDialog& d) { d.reject(); }, otherWindows);
    EXPECT_EQ(chosen, std::nullopt);
}

}  // namespace
}  // namespace kelvor::test
