/*
 * Paints buttons and check boxes whose captions wrap, and gives a horizontal scroll bar its own
 * keys and focus frame. WrapButton draws the caption itself, over a face drawn by the virtual
 * paintFace, which GraphicalButton replaces with a flat fill. The colour setters store a colour
 * and ask for a repaint; the paint handlers read it later, and an invalid colour stands for none
 * given.
 */
#include "app/Widgets.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace kelvor {

namespace {

// Picks the colour group by hand from the enabled state, so a disabled widget gets its greyed
// colours, while an enabled one in an inactive window still gets the Active ones.
QColor colourFor(const QWidget* w, QPalette::ColorRole role) {
    return w->palette().color(w->isEnabled() ? QPalette::Active : QPalette::Disabled, role);
}

void paintFocusFrame(QStylePainter& painter, const QWidget* w, const QRect& rect) {
    QStyleOptionFocusRect focus;
    focus.initFrom(w);
    focus.rect = rect;
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

}  // namespace

// ---- WrapButton ----

void WrapButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The caption is taken out of the option before the face is drawn, or the style would draw it
    // a second time under the wrapped one.
    const QString caption = option.text;
    option.text.clear();
    paintFace(painter, option);

    QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // The caption of a pressed button shifts by the style's own offsets, which are zero in a style
    // that doesn't move it.
    if (isDown()) {
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    painter.setPen(colourFor(this, QPalette::ButtonText));
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, caption);
}

void WrapButton::paintFace(QStylePainter& painter, const QStyleOptionButton& option) {
    painter.drawControl(QStyle::CE_PushButton, option);
}

// ---- GraphicalButton ----

void GraphicalButton::setBackground(const QColor& colour) {
    // An unchanged colour returns early, which spares a repaint when the caller sets the same one
    // repeatedly.
    if (background_ == colour) return;
    background_ = colour;
    update();
}

void GraphicalButton::setButtonFace() {
    // A default QColor is invalid, and background() then looks up the palette's Button colour at
    // each paint, so a palette change or disabling the button shows without another call.
    setBackground(QColor());
}

QColor GraphicalButton::background() const {
    return background_.isValid() ? background_ : colourFor(this, QPalette::Button);
}

// The style's button gives the outline, with its pressed, hovered and focused edge; inside
// it, the face is filled flat.
void GraphicalButton::paintFace(QStylePainter& painter, const QStyleOptionButton& option) {
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    constexpr int kEdge = 2;
    // The fill stays 2 pixels inside on each side, so a 100 by 30 button gets a 96 by 26 face.
    painter.fillRect(rect().adjusted(kEdge, kEdge, -kEdge, -kEdge), background());
}

// ---- WrapCheckBox ----

void WrapCheckBox::setBackground(const QColor& colour) {
    if (background_ == colour) return;
    background_ = colour;
    update();
}

void WrapCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    if (background_.isValid()) painter.fillRect(rect(), background_);
    QStyleOptionButton option;
    initStyleOption(&option);
    QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    // Centred on the full height, since the caption may take several lines: a 13-pixel box in a
    // 40-pixel widget starts at (40 - 13) / 2 = 13.
    indicator.moveTop((height() - indicator.height()) / 2);
    QStyleOptionButton box = option;
    box.rect = indicator;
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);

    const int gap = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
    // QRect::right() is left + width - 1, hence the + 1: an indicator at 0 that is 13 wide, with a
    // gap of 6, puts the caption at 12 + 1 + 6 = 19.
    const QRect text = rect().adjusted(indicator.right() + 1 + gap, 0, 0, 0);
    painter.setPen(colourFor(this, QPalette::WindowText));
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, option.text);
    if (hasFocus()) paintFocusFrame(painter, this, text);
}

bool WrapCheckBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

// ---- QuotaScrollBar ----

QuotaScrollBar::QuotaScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setFocusPolicy(Qt::StrongFocus);
    // The minimum is at the left whatever the application's direction, so that the keys
    // above move the thumb the way they point.
    setLayoutDirection(Qt::LeftToRight);
}

void QuotaScrollBar::keyPressEvent(QKeyEvent* event) {
    SliderAction action = SliderNoAction;
    switch (event->key()) {
        case Qt::Key_Right:
        case Qt::Key_Up:
            action = SliderSingleStepAdd;
            break;
        case Qt::Key_Left:
        case Qt::Key_Down:
            action = SliderSingleStepSub;
            break;
        case Qt::Key_PageUp:
            action = SliderPageStepAdd;
            break;
        case Qt::Key_PageDown:
            action = SliderPageStepSub;
            break;
        case Qt::Key_Home:
            action = SliderToMinimum;
            break;
        case Qt::Key_End:
            action = SliderToMaximum;
            break;
        default:
            // Keys not handled here go to the base class, which decides whether to accept them;
            // returning skips the accept() below.
            QScrollBar::keyPressEvent(event);
            return;
    }
    // triggerAction applies the bar's single or page step and keeps the result between minimum and
    // maximum, so no range check is needed here.
    triggerAction(action);
    event->accept();
}

// The style draws no focus on a scroll bar; a frame round it shows where the keys go.
void QuotaScrollBar::paintEvent(QPaintEvent* event) {
    // The base class paints first, so that the frame lies on top of the bar.
    QScrollBar::paintEvent(event);
    if (!hasFocus()) return;
    QStylePainter painter(this);
    paintFocusFrame(painter, this, rect());
}

}  // namespace kelvor
