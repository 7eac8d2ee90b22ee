#pragma once

#include <QIcon>

namespace kelvor {

// The program's icon: a note on the playlist band's green, drawn at a few sizes.
QIcon appIcon();

}  // namespace kelvor
