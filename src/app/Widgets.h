#pragma once

#include <QCheckBox>
#include <QPushButton>

namespace kelvor {

// A push button whose caption wraps onto several lines when it is wider than the
// button, as the fixed layout needs ("SCAN MY MUSIC LIBRAIRY" on a 153-pixel button).
class WrapButton final : public QPushButton {
    Q_OBJECT
  public:
    using QPushButton::QPushButton;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A check box whose caption wraps beside its indicator; a click anywhere on it toggles.
class WrapCheckBox final : public QCheckBox {
    Q_OBJECT
  public:
    using QCheckBox::QCheckBox;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

}  // namespace kelvor
