#include "app/QtPlatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <functional>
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
            if (box == nullptr || !box->isVisible()) continue;
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.format = box->textFormat();
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                seen.labelFormat = label->textFormat();
                seen.labelText = label->text();
            }
            seen.size = box->size();
            if (QAbstractButton* button = box->button(answer))
                button->click();
            else
                box->reject();
        }
    });
    poll.start(10);
    show();
    return seen;
}

class ShownTextTest : public ::testing::Test {
  protected:
    QFontMetrics metrics{QApplication::font()};
    QSize room{600, 400};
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
        EXPECT_FALSE(shown.contains(QChar::ReplacementCharacter));
        EXPECT_FALSE(shown.contains(QLatin1Char('\n')));
    }
}

TEST_F(ShownTextTest, MoreLinesThanFitEndInALineThatStandsForTheRest) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "/music/Rock/song " + std::to_string(i) + ".mp3\n";
    text += "the last line";
    const QStringList lines = shownText(text, metrics, room).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), maxLines());
    EXPECT_EQ(lines.front(), QStringLiteral("/music/Rock/song 0.mp3"));
    EXPECT_EQ(lines[maxLines() - 2], QStringLiteral("/music/Rock/song %1.mp3").arg(maxLines() - 2));
    EXPECT_EQ(lines.back(), kEllipsis);

    // Exactly as many lines as fit are all shown.
    std::string fits;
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
    EXPECT_LT(seen.text.size(), 10000);
    EXPECT_TRUE(seen.text.startsWith(QStringLiteral("/music/x")));
    EXPECT_TRUE(seen.text.endsWith(QStringLiteral("/<b>end</b>.mp3")));
}

}  // namespace
}  // namespace kelvor::test
