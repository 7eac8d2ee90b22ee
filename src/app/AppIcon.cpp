#include "app/AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kelvor {

namespace {

QPixmap drawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x80, 0xFF, 0x80));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setBrush(QColor(0xC0, 0xC0, 0xFF));
    p.drawRoundedRect(QRectF(2, 2, 18, 60), 12, 12);
    // A pair of eighth notes.
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(20, 40, 13, 10));
    p.drawEllipse(QRectF(40, 36, 13, 10));
    p.drawRect(QRectF(30, 16, 3, 30));
    p.drawRect(QRectF(50, 12, 3, 30));
    QPainterPath beam;
    beam.moveTo(30, 16);
    beam.lineTo(53, 12);
    beam.lineTo(53, 19);
    beam.lineTo(30, 23);
    beam.closeSubpath();
    p.drawPath(beam);
    return pixmap;
}

}  // namespace

QIcon appIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(drawIcon(size));
    return icon;
}

}  // namespace kelvor
