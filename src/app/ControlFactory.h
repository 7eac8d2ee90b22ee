#pragma once

#include <QColor>
#include <QHash>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <vector>

#include "app/Layout.h"

namespace kelvor {

// The colour of a layout table's #RRGGBB value.
QColor rgb(int value);

// Paints the widget's own background in `colour`, for the given palette role.
void fillBackground(QWidget* w, QPalette::ColorRole role, int colour);

// Builds every control of `layout` in its order, each in its container (a control
// built earlier, or `form`), at its place in pixels, with its caption, font size, tool
// tip, colours and state. Returns the controls by object name, `form` included.
QHash<QString, QWidget*> createControls(QWidget* form, const std::vector<ControlRow>& layout);

}  // namespace kelvor
