#include <QApplication>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <string>

#include "app/Form1Fixture.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

// Three categories of 10, 4 and 0 songs, scanned.
class Form1Quota : public Form1Fixture {
  protected:
    void SetUp() override {
        std::string lines = "[style]\n";
        const int sizes[] = {10, 4, 0};
        for (int c = 0; c < 3; ++c) {
            const std::string folder = home.folder("music/C" + std::to_string(c));
            for (int k = 0; k < sizes[c]; ++k)
                home.write("music/C" + std::to_string(c) + "/s" + std::to_string(k) + ".mp3");
            lines += std::to_string(c + 1) + "=" + folder + "\n";
        }
        home.write("program/autodj.ini", lines);
        openWindow(home.file("program"));
        QTest::mouseClick(child<QPushButton>("cmdLOAD"), Qt::LeftButton);
    }

    QScrollBar* bar(int i) { return child<QScrollBar>("scrollMUSIC", i); }
    QLineEdit* box(int i) { return child<QLineEdit>("PROG", i); }
    QString make() { return child<QPushButton>("cmdMAKEPL")->text(); }

    // Typed key by key: each keystroke runs the box's checks.
    void type(int i, const QString& keys) {
        box(i)->setFocus();
        box(i)->selectAll();
        QTest::keyClick(box(i), Qt::Key_Backspace);
        QTest::keyClicks(box(i), keys);
    }
    // Pasted over the whole text: one change.
    void paste(int i, const QString& text) {
        box(i)->setFocus();
        box(i)->selectAll();
        box(i)->insert(text);
    }

    // A click on a part of the scroll bar, where the style draws it.
    void clickBar(int i, QStyle::SubControl part) {
        QScrollBar* b = bar(i);
        QStyleOptionSlider opt;
        opt.initFrom(b);
        opt.orientation = b->orientation();
        opt.minimum = b->minimum();
        opt.maximum = b->maximum();
        opt.sliderPosition = b->sliderPosition();
        opt.sliderValue = b->value();
        opt.singleStep = b->singleStep();
        opt.pageStep = b->pageStep();
        opt.upsideDown = false;
        opt.subControls = QStyle::SC_All;
        const QRect r = b->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, b);
        ASSERT_FALSE(r.isEmpty());
        QTest::mouseClick(b, Qt::LeftButton, {}, r.center());
    }

    TempDir home;
};

TEST_F(Form1Quota, TypedTextIsCheckedAndFollowedByTheBar) {
    struct Case {
        bool pasted;
        const char* typed;
        const char* box;
        int bar;
    };
    const std::string tiny = "0." + std::string(400, '0') + "1";
    const Case cases[] = {
        {false, "abc", "0", 0},                              // not a number
        {false, "7", "7", 7},      {false, "25", "10", 10},  // above the count of 10
        {false, "", "0", 0},                                 // deleted
        {false, "07", "7", 7},                             // the bar's change writes plain decimal
        {false, "2.5", "2", 2},                            // not whole: the nearest, a half to even
        {false, "3.7", "4", 4},    {false, "-3", "3", 3},  // "-" alone is no number and becomes
                                                           // "0", then "03"
        {true, "-3", "0", 0},                              // below 0
        {true, "1e1", "10", 10},   {true, "x7", "0", 0},         {true, "+6", "6", 6},
        {true, "1e400", "10", 10}, {true, tiny.c_str(), "0", 0},  // a tiny number, not an infinite
                                                                  // one
    };
    for (const auto& c : cases) {
        if (c.pasted) {
            paste(0, c.typed);
        } else {
            type(0, c.typed);
        }
        EXPECT_EQ(box(0)->text(), c.box) << "typed '" << c.typed << "'";
        EXPECT_EQ(bar(0)->value(), c.bar) << "typed '" << c.typed << "'";
        EXPECT_EQ(make(), QString::number(c.bar) + " song(s) to ADD") << c.typed;
    }
}

TEST_F(Form1Quota, AQuotaEditedDuringARescanHoldsToTheCountShown) {
    // The second processing of events comes after the first category's search: the
    // second category still shows its 4 songs while its list waits to be refilled.
    QString during;
    QString makeDuring;
    pump.processed = 0;
    pump.handler = [&](int call) {
        if (call != 2) return;
        type(1, "3");
        during = box(1)->text();
        makeDuring = make();
    };
    QTest::mouseClick(child<QPushButton>("cmdLOAD"), Qt::LeftButton);
    pump.handler = nullptr;
    EXPECT_EQ(during, "3");
    EXPECT_EQ(makeDuring, "3 song(s) to ADD");
    EXPECT_EQ(box(1)->text(), "3");
    EXPECT_EQ(bar(1)->value(), 3);
    EXPECT_EQ(make(), "3 song(s) to ADD");
}

TEST_F(Form1Quota, BlanksAroundANumberCount) {
    paste(0, " 4 ");
    EXPECT_EQ(bar(0)->value(), 4);
    EXPECT_EQ(make(), "4 song(s) to ADD");
}

TEST_F(Form1Quota, TheBarWritesTheBoxAndTheTotal) {
    bar(0)->setValue(7);
    EXPECT_EQ(box(0)->text(), "7");
    EXPECT_EQ(make(), "7 song(s) to ADD");

    box(1)->setText("3");
    EXPECT_EQ(make(), "10 song(s) to ADD");
    EXPECT_EQ(child<QLabel>("lblSUM")->text(), "10");
}

TEST_F(Form1Quota, TrackClicksStepByFiveAndArrowsByOne) {
    clickBar(0, QStyle::SC_ScrollBarAddPage);
    EXPECT_EQ(box(0)->text(), "5");
    clickBar(0, QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(box(0)->text(), "6");
    clickBar(0, QStyle::SC_ScrollBarAddPage);
    EXPECT_EQ(box(0)->text(), "10") << "never past the count";
    clickBar(0, QStyle::SC_ScrollBarSubLine);
    EXPECT_EQ(box(0)->text(), "9");
    clickBar(0, QStyle::SC_ScrollBarSubPage);
    clickBar(0, QStyle::SC_ScrollBarSubPage);
    EXPECT_EQ(box(0)->text(), "0") << "never below 0";
    EXPECT_EQ(make(), "0 song(s) to ADD");
}

TEST_F(Form1Quota, AnEmptyCategoryKeepsZero) {
    type(2, "3");
    EXPECT_EQ(box(2)->text(), "0");
    EXPECT_EQ(bar(2)->maximum(), 0);
}

TEST_F(Form1Quota, SumOfSeveralQuotas) {
    type(0, "3");
    type(1, "0");
    bar(1)->setValue(4);
    type(1, "5");  // above 4
    EXPECT_EQ(box(1)->text(), "4");
    EXPECT_EQ(make(), "7 song(s) to ADD");
}

TEST_F(Form1Quota, ResetPutsEveryQuotaBackToZero) {
    type(0, "6");
    type(1, "2");
    QTest::mouseClick(child<QPushButton>("cmdRST"), Qt::LeftButton);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(box(i)->text(), "0");
        EXPECT_EQ(bar(i)->value(), 0);
    }
    EXPECT_EQ(make(), "0 song(s) to ADD");
    EXPECT_EQ(child<QLabel>("lblSUM")->text(), "0");
}

// Keys on a quota bar: Right and Up raise the quota, Left and Down lower it, Page Up and
// Page Down move by 5, Home and End go to 0 and the count; each through the bar's change,
// so the box and the make button follow.
TEST_F(Form1Quota, KeysMoveTheQuotaAsAClickDoes) {
    struct Case {
        int from;
        Qt::Key key;
        int to;
    };
    const Case cases[] = {
        {5, Qt::Key_Right, 6},    {5, Qt::Key_Up, 6},     {5, Qt::Key_Left, 4},
        {5, Qt::Key_Down, 4},     {3, Qt::Key_PageUp, 8}, {8, Qt::Key_PageDown, 3},
        {5, Qt::Key_Home, 0},     {5, Qt::Key_End, 10},   {10, Qt::Key_Right, 10},
        {0, Qt::Key_Left, 0},     {0, Qt::Key_Down, 0},   {8, Qt::Key_PageUp, 10},
        {2, Qt::Key_PageDown, 0}, {10, Qt::Key_Up, 10},
    };
    for (const auto& c : cases) {
        bar(0)->setValue(c.from);
        ASSERT_EQ(box(0)->text(), QString::number(c.from));
        QTest::keyClick(bar(0), c.key);
        const std::string what = std::to_string(c.from) + " and key " + std::to_string(c.key);
        EXPECT_EQ(bar(0)->value(), c.to) << what;
        EXPECT_EQ(box(0)->text(), QString::number(c.to)) << what;
        EXPECT_EQ(make(), QString::number(c.to) + " song(s) to ADD") << what;
    }
}

// Right raises the quota whatever the layout direction of the window.
TEST_F(Form1Quota, KeysKeepTheirMeaningRightToLeft) {
    window->setLayoutDirection(Qt::RightToLeft);
    bar(1)->setValue(2);
    QTest::keyClick(bar(1), Qt::Key_Right);
    EXPECT_EQ(box(1)->text(), "3");
    QTest::keyClick(bar(1), Qt::Key_Left);
    QTest::keyClick(bar(1), Qt::Key_Left);
    EXPECT_EQ(box(1)->text(), "1");
    window->setLayoutDirection(Qt::LeftToRight);
}

// The bars take the focus by click and by Tab, and keys then reach the bar that has it.
TEST_F(Form1Quota, BarsTakeTheFocusByClickAndTab) {
    window->activateWindow();
    QApplication::processEvents();  // the activation arrives as an event
    ASSERT_TRUE(window->isActiveWindow());
    auto focused = [] { return QApplication::focusWidget(); };
    auto press = [&](Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        ASSERT_NE(focused(), nullptr);
        QTest::keyClick(focused(), key, mods);
    };

    // A click on the thumb gives the focus and leaves the quota as it was.
    clickBar(0, QStyle::SC_ScrollBarSlider);
    EXPECT_EQ(focused(), bar(0));
    EXPECT_EQ(box(0)->text(), "0");

    // Tab goes from the bar to its box and on to the next slot's bar.
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), box(0));
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), bar(1));
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    EXPECT_EQ(box(1)->text(), "2");
    EXPECT_EQ(make(), "2 song(s) to ADD");

    // Back with Shift+Tab.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), box(0));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), bar(0));
    press(Qt::Key_End);
    EXPECT_EQ(box(0)->text(), "10");
    EXPECT_EQ(make(), "12 song(s) to ADD");
}

}  // namespace
}  // namespace kelvor::test
