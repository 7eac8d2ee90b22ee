#include "app/QtPlatform.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace kelvor::test {
namespace {

// Answers the file dialog that comes up, once it is the active window: `answer` acts on
// it from the event loop that the dialog runs. Any other window that shows (an overwrite question,
// a "file not found" box) is noted and closed, and so is the dialog if it is still open
// once the answer has run, so a wrong dialog fails the test instead of hanging it.
class DialogAnswerer final : public QObject {
  public:
    DialogAnswerer(std::function<void(QFileDialog&)> answer, QStringList& otherWindows)
        : answer_(std::move(answer)), otherWindows_(otherWindows) {
        qApp->installEventFilter(this);
    }
    ~DialogAnswerer() override { qApp->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                otherWindows_ << box->windowTitle() + ": " + box->text();
                QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
            }
        } else if (event->type() == QEvent::WindowActivate) {
            // Active, so that its file name box takes the focus as the user's typing
            // needs: the dialog treats typed text as the choice only then.
            auto* dialog = qobject_cast<QFileDialog*>(watched);
            if (dialog && !answered_) {
                answered_ = true;
                // Queued: a box that the answer brings up runs an event loop of its
                // own, in which this filter goes on to close it.
                QMetaObject::invokeMethod(
                    dialog,
                    [this, dialog] {
                        answer_(*dialog);
                        if (dialog->isVisible()) {
                            otherWindows_ << QStringLiteral("the dialog stayed open");
                            dialog->reject();
                        }
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }

  private:
    std::function<void(QFileDialog&)> answer_;
    QStringList& otherWindows_;
    bool answered_ = false;
};

// Runs `choose` while `answer` acts on the file dialog it opens.
std::optional<std::string> withDialog(const std::function<std::optional<std::string>()>& choose,
                                      const std::function<void(QFileDialog&)>& answer,
                                      QStringList& otherWindows) {
    const DialogAnswerer answerer(answer, otherWindows);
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
