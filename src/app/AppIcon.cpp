/*
 * Renders the compiled-in SVG once for each of seven square sizes and gathers the pixmaps in one
 * icon, which stays empty if the SVG is not valid.
 */
#include "app/AppIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace kelvor {

QIcon appIcon() {
    QSvgRenderer svg(kAppIconResource);
    QIcon icon;
    if (!svg.isValid()) return icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        svg.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace kelvor
