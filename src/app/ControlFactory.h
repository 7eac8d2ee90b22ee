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
// tip, colours, state, accessible name and description; then links the controls that
// have a tab position into Tab's order. Returns the controls by object name, `form`
// included. A layout that names a container not built before the row, repeats a name
// or a tab position is a fault of the program: std::logic_error, naming it.
QHash<QString, QWidget*> createControls(QWidget* form, const std::vector<ControlRow>& layout);

// The control named `name` among those createControls returned; a name that is not
// there is a fault of the program: std::logic_error, naming it.
QWidget* controlNamed(const QHash<QString, QWidget*>& byName, const QString& name);

}  // namespace kelvor
