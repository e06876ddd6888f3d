/*
 * Checks the drawing helpers: the gradient stops of the reading bar, the copying of picture rows
 * into a raw buffer, and the painting of a widget into a picture of another size. The gradient
 * setter is checked with the same numbers as the function that computes the stops. Pictures are
 * tiny or plainly coloured, so each expected pixel can be worked out by hand.
 */
#include <engine/FmxYardimci.h>

#include <QLabel>
#include <QLinearGradient>
#include <QWidget>

#include <gtest/gtest.h>

TEST(FmxYardimci, ReadingBarPointsFollowCentreAndWidth)
{
    // Centre 0.6 and width 0.2 give a clear band from 0.5 to 0.7. The full colour is reached 0.1
    // further out, at 0.4 and 0.8, and holds to both ends.
    const auto stops = ReadingBarGradientStops(0.6, 0.2, 0x000000, 0.5);
    ASSERT_EQ(stops.size(), 6);
    const double offsets[] = {0, 0.4, 0.5, 0.7, 0.8, 1};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // The offsets come from floating-point sums, so they are compared with a small tolerance.
        EXPECT_NEAR(stops[i].first, offsets[i], 1e-12);
    }
    // 0.5 x 255 = 127.5 rounds to the even 128.
    const QRgb outer = 0x80000000;
    EXPECT_EQ(stops[0].second.rgba(), outer);
    EXPECT_EQ(stops[1].second.rgba(), outer);
    EXPECT_EQ(stops[2].second.rgba(), 0u);
    EXPECT_EQ(stops[3].second.rgba(), 0u);
    EXPECT_EQ(stops[4].second.rgba(), outer);
    EXPECT_EQ(stops[5].second.rgba(), outer);
}

TEST(FmxYardimci, ReadingBarPointsAreClamped)
{
    // The band would begin at 0.05 - 0.1 = -0.05. The outer point is held at 0 and the inner one
    // at 0.01, which keeps the stops apart and in order.
    const auto low = ReadingBarGradientStops(0.05, 0.2, 0, 1.0);
    EXPECT_EQ(low[1].first, 0.0);
    EXPECT_EQ(low[2].first, 0.01);
    EXPECT_EQ(low[0].second.alpha(), 255);
    // The same at the other end: 0.95 + 0.1 = 1.05 is held at 0.99 and the outer point at 1.
    const auto high = ReadingBarGradientStops(0.95, 0.2, 0, 0.0);
    EXPECT_EQ(high[3].first, 0.99);
    EXPECT_EQ(high[4].first, 1.0);
    EXPECT_EQ(high[0].second.rgba(), 0u); // opacity 0: the ends are clear too
}

TEST(FmxYardimci, SetReadingBarGradientGivesTheGradientItsStops)
{
    QLinearGradient gradient(0, 1, 0, 0);
    SetReadingBarGradient(gradient, 0.6, 0.2, 0x000000, 0.5);
    const QGradientStops stops = gradient.stops();
    ASSERT_EQ(stops.size(), 6);
    EXPECT_NEAR(stops[2].first, 0.5, 1e-12);
    EXPECT_EQ(stops[2].second.alpha(), 0);
    EXPECT_EQ(stops[5].second.alpha(), 128);
}

TEST(FmxYardimci, CopyBitmapRowsTopDownAndBottomUp)
{
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.setPixel(0, 0, 0xFF000001);
    picture.setPixel(1, 0, 0xFF000002);
    picture.setPixel(0, 1, 0xFF000003);
    picture.setPixel(1, 1, 0xFF000004);
    quint32 down[4] = {};
    // A row length of 0 stands for the picture's full row, so both rows arrive complete.
    CopyBitmapRows(picture, reinterpret_cast<uchar *>(down), false, 0);
    EXPECT_EQ(down[0], 0xFF000001u);
    EXPECT_EQ(down[3], 0xFF000004u);
    quint32 up[4] = {};
    CopyBitmapRows(picture, reinterpret_cast<uchar *>(up), true, 8);
    EXPECT_EQ(up[0], 0xFF000003u); // row 1 first
    EXPECT_EQ(up[1], 0xFF000004u);
    EXPECT_EQ(up[2], 0xFF000001u);
    EXPECT_EQ(up[3], 0xFF000002u);
    quint32 firstColumn[2] = {};
    // Four bytes is one pixel: only the first of each row is copied, and the rows lie directly
    // behind each other in the target. A buffer of two values is therefore enough.
    CopyBitmapRows(picture, reinterpret_cast<uchar *>(firstColumn), true, 4);
    EXPECT_EQ(firstColumn[0], 0xFF000003u);
    EXPECT_EQ(firstColumn[1], 0xFF000001u);
}

TEST(FmxYardimci, PaintControlToBitmapScalesTheWidgetToThePicture)
{
    QWidget widget;
    widget.resize(100, 50);
    // Without this the widget would not fill itself with its palette colour.
    widget.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::red);
    widget.setPalette(palette);
    auto *child = new QWidget(&widget);
    child->setGeometry(50, 0, 50, 50);
    child->setAutoFillBackground(true);
    palette.setColor(QPalette::Window, Qt::blue);
    child->setPalette(palette);

    QImage picture;
    ASSERT_TRUE(PaintControlToBitmap(picture, &widget, 200.5, 99.5)); // halves go to even
    EXPECT_EQ(picture.size(), QSize(200, 100));
    // The border between the colours lies at x = 100 in the picture; both samples stay well away
    // from it.
    EXPECT_EQ(QColor(picture.pixel(10, 50)), QColor(Qt::red));
    EXPECT_EQ(QColor(picture.pixel(190, 50)), QColor(Qt::blue));
}

TEST(FmxYardimci, PaintControlToBitmapOfAnEmptySizeFails)
{
    QWidget widget;
    QImage picture;
    // One zero side is enough to fail, even though the height is usable.
    EXPECT_FALSE(PaintControlToBitmap(picture, &widget, 0, 10));
}
