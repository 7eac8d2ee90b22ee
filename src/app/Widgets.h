#pragma once

#include <QCheckBox>
#include <QColor>
#include <QPushButton>
#include <QScrollBar>

class QStylePainter;
class QStyleOptionButton;

namespace kelvor {

// A push button whose caption wraps onto several lines when it is wider than the
// button, as the fixed layout needs ("SCAN MY MUSIC LIBRAIRY" on a 153-pixel button).
class WrapButton : public QPushButton {
    Q_OBJECT
  public:
    using QPushButton::QPushButton;

  protected:
    void paintEvent(QPaintEvent* event) override;
    // Everything but the caption: the style's button with its focus frame.
    virtual void paintFace(QStylePainter& painter, const QStyleOptionButton& option);
};

// A button drawn in graphical style: its face is one flat colour, exactly the colour the
// program gives it, or the system's button face. The style's own button paints a
// gradient made from the colour, so a red button would show light reds instead.
class GraphicalButton final : public WrapButton {
    Q_OBJECT
  public:
    using WrapButton::WrapButton;

    void setBackground(const QColor& colour);
    // Back to the system's button-face colour.
    void setButtonFace();
    // The colour the face is painted in.
    QColor background() const;

  protected:
    void paintFace(QStylePainter& painter, const QStyleOptionButton& option) override;

  private:
    QColor background_;  // invalid for the system's button face
};

// A check box whose caption wraps beside its indicator; a click anywhere on it toggles.
// Its background is painted in the colour it is given (the style would paint its own
// grey there, whatever the palette says).
class WrapCheckBox final : public QCheckBox {
    Q_OBJECT
  public:
    using QCheckBox::QCheckBox;

    void setBackground(const QColor& colour);
    QColor background() const { return background_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

  private:
    QColor background_;  // invalid: nothing painted behind the box and its caption
};

// The horizontal scroll bar of a quota. It takes the keyboard focus by click and by Tab,
// and its keys move the quota: Right and Up raise it, Left and Down lower it, Page Up and
// Page Down move by the large step, Home and End go to the minimum and the maximum. (Qt's
// own scroll bar swaps Left and Right, Up and Down, and turns Left and Right round again
// right to left.) A key moves the bar as a click does, so with tracking off each key
// press is one valueChanged.
class QuotaScrollBar final : public QScrollBar {
    Q_OBJECT
  public:
    explicit QuotaScrollBar(QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace kelvor
