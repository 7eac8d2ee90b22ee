#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class QWidget;

namespace kelvor {

// The order in which Tab visits the window's controls, by object name: the scan
// controls, each category's quota bar and box, the make controls, the quota reset,
// then the playlist band from its file buttons over the grid to the row commands.
QStringList form1TabOrder();

// Gives the controls built from the layout table what the keyboard and a screen reader
// need beyond their captions and tool tips, which stay as they are: the tab order
// above, a name for each container, and a description of what each button and check
// box does. A name or description that the control has already is kept. Called once,
// after the controls are built; `byName` is what the control factory returned.
void applyAccessibility(const QHash<QString, QWidget*>& byName);

}  // namespace kelvor
