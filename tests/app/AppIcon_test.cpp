#include "app/AppIcon.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace kelvor::test {
namespace {

// The window's icon is the installed SVG itself, rendered: the compiled-in copy is
// the file under data/, and its shapes come out in their colours.
TEST(AppIcon, TheWindowShowsTheInstalledSvg) {
    QFile compiled(kAppIconResource);
    QFile installed(QStringLiteral(KELVOR_SOURCE_DIR "/data/org.kelvor.playlistmaker.svg"));
    ASSERT_TRUE(compiled.open(QIODevice::ReadOnly));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(compiled.readAll(), installed.readAll());

    const QImage image = appIcon().pixmap(64, 64).toImage();
    ASSERT_EQ(image.size(), QSize(64, 64));
    struct Spot {
        int x, y;
        QRgb colour;
    } const spots[] = {
        {0, 0, qRgba(0, 0, 0, 0)},         // outside the rounded square
        {10, 32, qRgb(0xC0, 0xC0, 0xFF)},  // the quota band's blue
        {40, 56, qRgb(0x80, 0xFF, 0x80)},  // the playlist band's green
        {31, 30, qRgb(0, 0, 0)},           // a note's stem
        {46, 41, qRgb(0, 0, 0)},           // a note's head
    };
    for (const Spot& s : spots) {
        EXPECT_EQ(image.pixel(s.x, s.y), s.colour) << s.x << "," << s.y;
    }
}

}  // namespace
}  // namespace kelvor::test
