/*
 * Checks how long texts are cut down for display and how message boxes behave, using real boxes in
 * a running Qt application. The cutting is tested by direct calls with a given font and room. A
 * box blocks its caller until it is answered, so whatever answers it has to be set up beforehand
 * and then runs from the box's own event loop. Two helpers do this: one polls for a visible box
 * and clicks a button, the other waits until a box becomes active and lets the test act on it.
 */
#include "app/QtPlatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace kelvor::test {
namespace {

const QString kEllipsis = QStringLiteral("\u2026");

// What a box shows, as the user sees it.
struct SeenBox {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    // The format of the label inside the box, read apart from the box's own setting because the
    // label does the drawing. Both start as AutoText, so if no box appears the checks for
    // PlainText fail.
    Qt::TextFormat labelFormat = Qt::AutoText;
    QString labelText;
    QSize size;
};

// Runs `show` and notes the first message box it brings up, then closes that box with
// `answer`.
SeenBox seeBox(const std::function<void()>& show,
               QMessageBox::StandardButton answer = QMessageBox::Ok) {
    SeenBox seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // A box that is already closed may still be listed among the top-level widgets, so
            // hidden ones are skipped.
            if (box == nullptr || !box->isVisible()) continue;
            // Everything is noted before the button is clicked, since the click ends the box.
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.format = box->textFormat();
            // Qt gives the text label this object name. If it is not found, the label fields keep
            // their defaults and the checks on them fail.
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                seen.labelFormat = label->textFormat();
                seen.labelText = label->text();
            }
            seen.size = box->size();
            // If the box lacks the wanted button it is rejected instead, so that the blocked call
            // still returns.
            if (QAbstractButton* button = box->button(answer))
                button->click();
            else
                box->reject();
        }
    });
    // Must start before show(), which does not return while the box is open. The timer stops when
    // it is destroyed at the end of this function.
    poll.start(10);
    show();
    return seen;
}

class ShownTextTest : public ::testing::Test {
  protected:
    QFontMetrics metrics{QApplication::font()};
    QSize room{600, 400};
    // Whole lines only: with a line spacing of 17, for example, 400 / 17 gives 23 lines.
    int maxLines() const { return room.height() / metrics.lineSpacing(); }
};

TEST_F(ShownTextTest, ATextThatFitsIsShownAsItIsMarkupIncluded) {
    for (const std::string text : {"/music/<b>Rock</b>/a.mp3", "Tom &amp; Jerry &lt;live&gt;",
                                   "two\nlines", "", "Caf\u00e9 \u2603"}) {
        EXPECT_EQ(shownText(text, metrics, room), QString::fromStdString(text)) << text;
    }
}

TEST_F(ShownTextTest, ALineWiderThanTheRoomKeepsItsHeadAndTailAroundAnEllipsis) {
    const struct {
        const char* what;
        std::string piece;
        // Sets the length of the line: 2,000,000 times ten letters makes the twenty megabytes. The
        // 200 letters of the last case pass the room of 600 if each is wider than 3 pixels.
        std::size_t repeat;
    } cases[] = {
        {"twenty megabytes of ASCII", "abcdefghij", 2'000'000},
        {"two-byte characters, cut anywhere", "\u00e9", 3'000'001},
        {"three-byte characters", "\u2603", 1'000'000},
        {"a little wider than the room", "w", 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string line = "/head/";
        for (std::size_t i = 0; i < c.repeat; ++i) line += c.piece;
        line += "/tail.mp3";
        const QString shown = shownText(line, metrics, room);
        EXPECT_LE(metrics.horizontalAdvance(shown), room.width());
        EXPECT_TRUE(shown.startsWith(QStringLiteral("/head/"))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("/tail.mp3"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(kEllipsis));
        // A cut inside a multi-byte UTF-8 character would leave a replacement character in the
        // result.
        EXPECT_FALSE(shown.contains(QChar::ReplacementCharacter));
        // The line has to be shortened, not wrapped.
        EXPECT_FALSE(shown.contains(QLatin1Char('\n')));
    }
}

TEST_F(ShownTextTest, MoreLinesThanFitEndInALineThatStandsForTheRest) {
    std::string text;
    // Each of these lines ends in a line break, so the text has 100,001 lines with the one added
    // below.
    for (int i = 0; i < 100000; ++i) text += "/music/Rock/song " + std::to_string(i) + ".mp3\n";
    text += "the last line";
    const QStringList lines = shownText(text, metrics, room).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), maxLines());
    EXPECT_EQ(lines.front(), QStringLiteral("/music/Rock/song 0.mp3"));
    // The last song shown sits just above the ellipsis. With 23 lines, index 21 holds song 21 and
    // index 22 the ellipsis.
    EXPECT_EQ(lines[maxLines() - 2], QStringLiteral("/music/Rock/song %1.mp3").arg(maxLines() - 2));
    EXPECT_EQ(lines.back(), kEllipsis);

    // Exactly as many lines as fit are all shown.
    std::string fits;
    // The break goes before each line but the first, because one at the end would add an empty
    // line and exceed the room.
    for (int i = 0; i < maxLines(); ++i) fits += (i ? "\n" : "") + std::to_string(i);
    EXPECT_EQ(shownText(fits, metrics, room), QString::fromStdString(fits));

    // Room for one line: the ellipsis alone.
    EXPECT_EQ(shownText("one\ntwo", metrics, QSize(600, metrics.lineSpacing())), kEllipsis);
}

TEST(QtPromptsBoxes, ShowTheirTextAsPlainText) {
    QtPrompts prompts;
    const std::string text = "Missing: /music/<b>Rock</b>/a &amp; b.mp3";
    const SeenBox message = seeBox([&] { prompts.showMessage(text, "Error <i>!</i>"); });
    EXPECT_EQ(message.title, QStringLiteral("Error <i>!</i>"));
    EXPECT_EQ(message.text, QString::fromStdString(text));
    EXPECT_EQ(message.format, Qt::PlainText);
    EXPECT_EQ(message.labelFormat, Qt::PlainText);
    EXPECT_EQ(message.labelText, QString::fromStdString(text));

    bool yes = false;
    const SeenBox question =
        seeBox([&] { yes = prompts.askYesNo("<b>Sure</b> ?", "Save"); }, QMessageBox::Yes);
    // Only the click on Yes can make this true, as the flag starts false and the default answer is
    // No.
    EXPECT_TRUE(yes);
    EXPECT_EQ(question.labelFormat, Qt::PlainText);
    EXPECT_EQ(question.labelText, QStringLiteral("<b>Sure</b> ?"));
}

TEST(QtPromptsBoxes, AHugeLineGivesABoxThatFitsTheScreen) {
    QtPrompts prompts;
    const std::string line = "/music/" + std::string(50'000'000, 'x') + "/<b>end</b>.mp3";
    const SeenBox seen = seeBox([&] { prompts.showMessage(line, "Error"); });
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    EXPECT_LE(seen.size.width(), screen.width());
    EXPECT_LE(seen.size.height(), screen.height());
    // Checks the text handed to the box, since a box of the right size could still hold the whole
    // fifty megabytes.
    EXPECT_LT(seen.text.size(), 10000);
    EXPECT_TRUE(seen.text.startsWith(QStringLiteral("/music/x")));
    EXPECT_TRUE(seen.text.endsWith(QStringLiteral("/<b>end</b>.mp3")));
}

// Acts on the first message box once it is the active window, from its event loop; a box
// still open after that is noted and closed, so a wrong answer fails instead of hanging.
class OnActiveBox final : public QObject {
  public:
    explicit OnActiveBox(std::function<void(QMessageBox&)> act) : act_(std::move(act)) {
        // The box does not exist yet when the helper is made, so the filter goes on the
        // application, which sees the events of all its widgets.
        qApp->installEventFilter(this);
    }
    ~OnActiveBox() override { qApp->removeEventFilter(this); }
    bool leftOpen = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        // Only the first activation counts, so a box that is activated again does not run the
        // action twice.
        if (box == nullptr || event->type() != QEvent::WindowActivate || acted_) return false;
        acted_ = true;
        // Queued, so that the action runs after Qt has finished handling the activation. With the
        // box as context, the call is dropped if the box is destroyed first.
        QMetaObject::invokeMethod(
            box,
            [this, box] {
                act_(*box);
                if (box->isVisible()) {
                    leftOpen = true;
                    box->reject();
                }
            },
            Qt::QueuedConnection);
        // The event is only watched and goes on to the box as usual.
        return false;
    }

  private:
    std::function<void(QMessageBox&)> act_;
    bool acted_ = false;
};

// A window with a button that has the keyboard focus, and its boxes.
class QtPromptsOfAWindow : public ::testing::Test {
  protected:
    QtPromptsOfAWindow() {
        // The layout makes both buttons children of the window, which then deletes them.
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(button);
        layout->addWidget(other);
        window.show();
        button->setFocus();
        prompts.setParent(&window);
    }
    QWidget window;
    QPushButton* button = new QPushButton(QStringLiteral("Go"));
    QPushButton* other = new QPushButton(QStringLiteral("Other"));
    // Declared after the window, and so destroyed before the window it was given as parent.
    QtPrompts prompts;
};

TEST_F(QtPromptsOfAWindow, TheBoxTakesTheKeyboardAndGivesItBack) {
    // The prompts may be given the window or one of its controls.
    const struct {
        const char* what;
        bool question;
        Qt::Key key;
        bool givenAControl;
    } cases[] = {
        {"Enter on a message", false, Qt::Key_Return, false},
        {"Escape on a message", false, Qt::Key_Escape, false},
        {"Enter on a question: its default, No", true, Qt::Key_Return, false},
        {"Escape on a question: No", true, Qt::Key_Escape, false},
        {"Enter on the message of prompts given a control", false, Qt::Key_Return, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.setParent(c.givenAControl ? static_cast<QWidget*>(button) : &window);
        // Both flags start at the value that fails the test, so an action that never runs is
        // noticed.
        bool focusInBox = false;
        bool usableDuringBox = true;
        OnActiveBox keys([&](QMessageBox& box) {
            QWidget* focused = QApplication::focusWidget();
            focusInBox = focused != nullptr && focused->window() == &box;
            usableDuringBox = button->isEnabled() || other->isEnabled();
            // The key goes to the widget that really has the focus, as a key press by the user
            // would.
            QTest::keyClick(focused != nullptr ? focused : &box, c.key);
        });
        if (c.question) {
            EXPECT_FALSE(prompts.askYesNo("Sure ?", "Question"));
        } else {
            prompts.showMessage("Done", "Message");
        }
        EXPECT_FALSE(keys.leftOpen);
        EXPECT_TRUE(focusInBox) << "the box has the focus";
        EXPECT_FALSE(usableDuringBox) << "the window's controls could be used during the box";
        EXPECT_TRUE(button->isEnabled() && other->isEnabled());
        // Asks the window for its own focus widget, which it remembers even while it is not the
        // active window.
        EXPECT_EQ(window.focusWidget(), button) << "the focus goes back where it was";
    }
}

// The window's close button, clicked while a box shows: the window closes, and the box
// with it, giving no answer (a question's No).
TEST_F(QtPromptsOfAWindow, ABoxClosesWithItsWindow) {
    for (const bool question : {false, true}) {
        // The previous round closed the window, so it has to be shown again.
        window.show();
        // Becomes null by itself when the box is destroyed, which the last check of the loop
        // relies on.
        QPointer<QMessageBox> shown;
        OnActiveBox closer([&](QMessageBox& box) {
            shown = &box;
            // Sends the close request by way of the window system, as a click on the title bar
            // would. The flush delivers it before the action returns, so the helper's check for an
            // open box sees the result.
            QWindowSystemInterface::handleCloseEvent(window.windowHandle());
            QWindowSystemInterface::flushWindowSystemEvents();
        });
        if (question) {
            EXPECT_FALSE(prompts.askYesNo("Sure ?", "Question"));
        } else {
            prompts.showMessage("Done", "Message");
        }
        EXPECT_FALSE(closer.leftOpen) << "the box stayed open";
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(shown, nullptr) << "the box is gone";
    }
}

// Without a window, a box still blocks until it is answered.
TEST(QtPromptsBoxes, WithoutAWindowABoxIsModal) {
    QtPrompts prompts;
    // Stays empty if no modal widget is found, and an empty value does not equal ApplicationModal.
    std::optional<Qt::WindowModality> modality;
    const SeenBox seen = seeBox([&] {
        // Set before the box blocks, so that it fires from the box's event loop while the box is
        // up.
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modality = modal->windowModality();
        });
        prompts.showMessage("Done", "Message");
    });
    EXPECT_EQ(seen.text, QStringLiteral("Done"));
    EXPECT_EQ(modality, Qt::ApplicationModal);
}

}  // namespace
}  // namespace kelvor::test
