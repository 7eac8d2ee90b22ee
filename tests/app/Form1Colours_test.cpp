#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QTest>

#include "app/Form1Fixture.h"
#include "app/Layout.h"
#include "app/Widgets.h"

namespace kelvor::test {
namespace {

QColor rgb(int value) {
    return QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// The window as the screen shows it: each control is grabbed and its pixels are read.
class Form1Colours : public Form1Fixture {
  protected:
    void SetUp() override { openWindow(); }

    static QImage shot(QWidget* w) { return w->grab().toImage(); }

    // Points where nothing but the control's background shows: a few pixels in from
    // its corners, clear of captions, the check box's indicator and the button's edge.
    static std::vector<QPoint> backgroundPoints(const QWidget* w) {
        const int right = w->width() - 6, bottom = w->height() - 6;
        return {{5, 5}, {5, bottom}, {right, bottom}};
    }

    // Whether some pixel of the grab is exactly `colour` (the solid part of a glyph).
    static bool shows(const QImage& image, const QColor& colour) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == colour) return true;
            }
        }
        return false;
    }

    static QColor buttonFace() { return QApplication::palette().color(QPalette::Button); }
};

TEST_F(Form1Colours, EveryColourOfTheLayoutIsTheColourOnScreen) {
    int checked = 0;
    for (const ControlRow& s : form1Layout()) {
        QWidget* w = child(QString::fromStdString(s.name));
        ASSERT_NE(w, nullptr);
        if (s.background >= 0) {
            const QImage image = shot(w);
            for (const QPoint& p : backgroundPoints(w)) {
                EXPECT_EQ(image.pixelColor(p).name(), rgb(s.background).name())
                    << s.name << " background at " << p.x() << "," << p.y();
            }
            ++checked;
        }
        if (s.foreground >= 0) {
            // Labels that start empty get a text, so their text colour can be seen.
            if (auto* label = qobject_cast<QLabel*>(w); label && label->text().isEmpty()) {
                label->setText("Rock 12");
            }
            EXPECT_TRUE(shows(shot(w), rgb(s.foreground)))
                << s.name << " shows no pixel of its text colour "
                << rgb(s.foreground).name().toStdString();
            ++checked;
        }
    }
    EXPECT_GT(checked, 40) << "the slot labels and boxes alone carry 80 colours";
}

// The two check boxes, named: the style paints check boxes its own grey unless told.
TEST_F(Form1Colours, CheckBoxesShowTheirOwnBackground) {
    const struct {
        const char* name;
        QColor colour;
    } cases[] = {{"CheckCUE", QColor(0xFF, 0xFF, 0xFF)}, {"chkDUPES", QColor(0xC0, 0xC0, 0xFF)}};
    for (const auto& c : cases) {
        auto* box = child<QCheckBox>(c.name);
        for (bool checked : {false, true}) {
            box->setChecked(checked);
            const QImage image = shot(box);
            for (const QPoint& p : backgroundPoints(box)) {
                EXPECT_EQ(image.pixelColor(p).name(), c.colour.name())
                    << c.name << (checked ? " checked" : " unchecked") << " at " << p.x() << ","
                    << p.y();
            }
        }
    }
}

TEST_F(Form1Colours, FilterButtonIsFlatRedWhileAFilterIsSet) {
    auto* filter = child<QPushButton>("cmdTXTFILTER");
    auto faceIs = [&](const QColor& colour, const char* when) {
        // Top, middle and bottom of the face: one flat colour, no gradient.
        const QImage image = shot(filter);
        const int x = filter->width() / 2;
        for (const QPoint& p :
             {QPoint(x, 5), QPoint(5, filter->height() / 2), QPoint(x, filter->height() - 6)}) {
            EXPECT_EQ(image.pixelColor(p).name(), colour.name())
                << when << " at " << p.x() << "," << p.y();
        }
    };
    faceIs(buttonFace(), "before any filter");

    prompts.inputAnswers = {"abba"};
    QTest::mouseClick(filter, Qt::LeftButton);
    faceIs(QColor(0xFF, 0x00, 0x00), "with a filter");

    prompts.inputAnswers = {"rock"};  // another filter: still red
    QTest::mouseClick(filter, Qt::LeftButton);
    faceIs(QColor(0xFF, 0x00, 0x00), "with another filter");

    prompts.inputAnswers = {""};  // Cancel
    QTest::mouseClick(filter, Qt::LeftButton);
    faceIs(buttonFace(), "after Cancel");
}

// Every graphical button of the layout paints the colour the program gives it, flat, and
// the system's button face again after the reset; the others stay as they are.
TEST_F(Form1Colours, GraphicalButtonsPaintTheColourTheyAreGiven) {
    const QColor red(0xFF, 0x00, 0x00), other(0x12, 0x34, 0x56);
    int graphical = 0;
    for (const ControlRow& s : form1Layout()) {
        if (s.kind != ControlRow::Kind::Button) continue;
        auto* button = qobject_cast<GraphicalButton*>(child(QString::fromStdString(s.name)));
        EXPECT_EQ(button != nullptr, s.graphical) << s.name;
        if (button == nullptr) continue;
        ++graphical;
        for (const QColor& colour : {red, other, buttonFace()}) {
            if (colour == buttonFace()) {
                button->setButtonFace();
            } else {
                button->setBackground(colour);
            }
            EXPECT_EQ(button->background(), colour) << s.name;
            const QImage image = shot(button);
            for (const QPoint& p : backgroundPoints(button)) {
                EXPECT_EQ(image.pixelColor(p).name(), colour.name())
                    << s.name << " at " << p.x() << "," << p.y();
            }
        }
    }
    EXPECT_EQ(graphical, 13) << "the filter, make, clear, shake, five sort and four move buttons";
}

}  // namespace
}  // namespace kelvor::test
