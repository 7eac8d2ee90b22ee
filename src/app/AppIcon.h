#pragma once

#include <QIcon>
#include <QString>

namespace kelvor {

// The compiled-in SVG that is also installed as the desktop's icon of the program.
inline const QString kAppIconResource = QStringLiteral(":/kelvor/org.kelvor.playlistmaker.svg");

// The program's icon: notes on the playlist band's green, rendered from that SVG at a
// few sizes.
QIcon appIcon();

}  // namespace kelvor
