/*
 * Renders each stationery form onto white images and checks chosen pixels, so that every form
 * keeps its grey panels, black rules and white blanks where the printed layouts expect them. The
 * helper `rendered` turns twips into pixels at one pixel for ten twips, so a probe's twip position
 * divided by ten names its pixel. A second test paints the modern form into a small rectangle of a
 * larger image and checks that nothing lands outside it.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "print/stationery.h"
#include "support/qt_text.h"

namespace levyline::print {
namespace {

// The picture drawn at a tenth of its natural size on white: one pixel for ten twips.
QImage rendered(const PagePicture& picture) {
    // Dividing by ten turns twips into pixels; for the modern form's 10575 by 13995 twips this
    // gives 1057.5 by 1399.5, which `toSize` rounds to a whole-pixel image.
    const QSizeF size = picture.naturalSize() / 10;
    QImage image(size.toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    picture.paint(painter, QRectF(QPointF(0, 0), size));
    return image;
}

TEST(Stationery, EachFormHasItsPanelsRulesAndBlanksWhereTheLayoutsPrint) {
    struct Probe {
        const char* name;
        PagePicture picture;
        QPointF twips;  // in the picture
        QColor colour;
    } probes[] = {
        {"Modern grey panel", modernStationery(), {8800, 1600}, QColor(229, 229, 229)},
        {"Modern address box blank", modernStationery(), {3000, 1000}, Qt::white},
        {"Modern column rule", modernStationery(), {3501, 8000}, Qt::black},
        {"Modern net pay box blank", modernStationery(), {9000, 10650}, Qt::white},
        {"Standard band grey", standardStationery(), {3000, 1100}, QColor(229, 229, 229)},
        {"Standard amounts white", standardStationery(), {3600, 3000}, Qt::white},
        {"Standard frame rule", standardStationery(), {4, 3000}, Qt::black},
        {"Classic heading band grey", classicStationery(), {3000, 1700}, QColor(240, 240, 241)},
        {"Classic payments body white", classicStationery(), {3000, 3000}, Qt::white},
        {"Classic shadow", classicStationery(), {5380, 3000}, QColor(24, 24, 24)},
        {"Classic empty foot", classicStationery(), {7000, 6000}, Qt::white},
        {"Corner patch white", classicCornerPatch(), {2000, 2000}, Qt::white},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.name);
        const QImage image = rendered(probe.picture);
        // The same tenth as the image, rounded: the column rule probe at 3501 by 8000 twips reads
        // pixel 350 by 800.
        const QPoint pixel = (probe.twips / 10).toPoint();
        // Colours are compared as their `#rrggbb` names, so a failure prints readable text rather
        // than raw colour values.
        EXPECT_EQ(image.pixelColor(pixel).name(), probe.colour.name());
    }
}

TEST(Stationery, AFormIsDrawnScaledIntoItsRectangle) {
    const PagePicture modern = modernStationery();
    // The natural size in twips is the reference for the scaling; if it changed, the pixel chosen
    // for the panel below would no longer be over the panel.
    EXPECT_EQ(modern.naturalSize(), QSizeF(10575, 13995));
    QImage image(QSize(200, 200), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    modern.paint(painter, QRectF(50, 50, 100, 100));
    painter.end();
    // Nothing outside the rectangle, the grey panel inside it where it falls when scaled.
    EXPECT_EQ(image.pixelColor(20, 20).name(), QColor(Qt::white).name());
    EXPECT_EQ(image.pixelColor(175, 175).name(), QColor(Qt::white).name());
    // Pixel 135 by 58 lies 85 pixels across and 8 down inside the 100-pixel rectangle, where the
    // grey panel must show after scaling.
    EXPECT_EQ(image.pixelColor(50 + 85, 50 + 8).name(), QColor(229, 229, 229).name());
}

}  // namespace
}  // namespace levyline::print
