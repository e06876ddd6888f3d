/*
 * Checks where the pointer, spot box and frame are placed, and then what is really painted. The
 * layout tests turn settings into a PointerLayout and compare its numbers. The painter tests put
 * such a layout into a Scene, paint it into an image and probe single pixels whose colour tells
 * which layer is on top or whether the picture was mirrored or flipped. Nearly all of them use the
 * same 1920 x 1080 frame, on which the expected coordinates depend.
 */
#include <engine/TAyarEngine.h>
#include <engine/scenepainter.h>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

const QSizeF kFrame(1920, 1080);

QImage Paint(const engine::Scene &scene)
{
    QImage image(scene.frameSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    // Magenta is a colour no test expects, so a pixel the painter left untouched can't pass for
    // background.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    engine::paintScene(painter, scene, nullptr);
    // Painting must be finished before the image is handed out.
    painter.end();
    return image;
}

// Settings for a shown arrow: `margin` is its distance from the side edge in pixels, `pos` its
// height in percent, from 0 at the top of the frame to 100 at the bottom.
TAyarEngine Arrow(bool right, int margin, int pos)
{
    TAyarEngine s;
    s.IsaretciGoster = true;
    s.IsaretciTurSira = 0;
    s.IsaretciSagda = right;
    s.IsaretciMarjin = margin;
    s.IsaretciOkKonum = pos;
    return s;
}

} // namespace

TEST(PointerLayout, ArrowStandsBesideTheText)
{
    const auto left = engine::pointerLayout(Arrow(false, 0, 0), kFrame);
    EXPECT_EQ(left.kind, engine::PointerLayout::Kind::Arrow);
    EXPECT_EQ(left.arrow.left(), 0);
    EXPECT_EQ(left.arrow.top(), 0);
    EXPECT_FALSE(left.pointsLeft);
    // The arrow is 100 pixels wide, so the text starts right of it and has 1920 - 100 left.
    EXPECT_EQ(left.blockLeft, 100);
    EXPECT_EQ(left.layoutWidth, 1820);

    const auto right = engine::pointerLayout(Arrow(true, 20, 100), kFrame);
    // The margin of 20 and the arrow's width of 100 both count from the right edge.
    EXPECT_EQ(right.arrow.left(), 1920 - 120);
    EXPECT_EQ(right.arrow.bottom(), 1080);
    EXPECT_TRUE(right.pointsLeft);
    EXPECT_EQ(right.blockLeft, 0);
    EXPECT_EQ(right.layoutWidth, 1820);

    const auto middle = engine::pointerLayout(Arrow(false, 0, 50), kFrame);
    EXPECT_EQ(middle.arrow.top(), (1080 - engine::kArrowHeight) / 2);
}

TEST(PointerLayout, BarAndNoPointerUseTheFullWidth)
{
    TAyarEngine s;
    EXPECT_EQ(engine::pointerLayout(s, kFrame).kind, engine::PointerLayout::Kind::None);
    // A fractional frame width is rounded to whole pixels for the layout.
    EXPECT_EQ(engine::pointerLayout(s, QSizeF(1279.6, 720)).layoutWidth, 1280);
    s.IsaretciGoster = true;
    s.IsaretciTurSira = 1;
    s.IsaretciBarKonum = 40;
    s.IsaretciBarBoyut = 80;
    s.IsaretciBarAlfa = 25;
    const auto bar = engine::pointerLayout(s, kFrame);
    EXPECT_EQ(bar.kind, engine::PointerLayout::Kind::Bar);
    EXPECT_DOUBLE_EQ(bar.barCenter, 0.6);
    // Size and alpha count the other way round from the layout's values: a size of 80 leaves a gap
    // of 1 - 0.8, an alpha of 25 an opacity of 1 - 0.25.
    EXPECT_DOUBLE_EQ(bar.barGap, 0.2);
    EXPECT_DOUBLE_EQ(bar.barOpacity, 0.75);
    EXPECT_EQ(bar.blockLeft, 0);
    EXPECT_EQ(bar.layoutWidth, 1920);
}

// A jump to the reading cursor puts the marker's line at the reading row: under the arrow, also
// where the arrow would stand when no pointer is shown, and at the top of the bar's clear gap.
TEST(PointerLayout, TheReadingRowFollowsThePointer)
{
    struct Case
    {
        bool shown;
        int type;
        double expected;
    };
    const Case cases[] = {
        {true, 0, 460 + 160}, // the arrow at half height: (1080 - 160) / 2 + its height
        {false, 0, 460 + 160},
        {false, 1, 460 + 160},
        {true, 1, 1080 * (0.6 - 0.1)}, // the bar centred at 60 %, its gap a fifth of the frame
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.shown << " " << c.type);
        TAyarEngine settings;
        settings.IsaretciGoster = c.shown;
        // Arrow and bar settings are both filled in for each case, so only `shown` and `type`
        // decide which one gives the row.
        settings.IsaretciTurSira = c.type;
        settings.IsaretciOkKonum = 50;
        settings.IsaretciBarKonum = 60;
        settings.IsaretciBarBoyut = 80;
        const engine::PointerLayout layout = engine::pointerLayout(settings, QSizeF(1920, 1080));
        // Compared with a tolerance, because fractions such as 0.6 - 0.1 are not exact in binary.
        EXPECT_DOUBLE_EQ(engine::readingRow(layout, 1080), c.expected);
    }
}

TEST(ScenePainter, SpotBoxSitsInTheLowerRightCorner)
{
    EXPECT_EQ(engine::spotRect(kFrame), QRectF(1323, 824, 558, 120));
    engine::Scene scene;
    scene.spotShown = true;
    const QImage image = Paint(scene);
    // Six rows below the box's top edge. The second probe, at column 1300, lies left of the box,
    // which starts at 1323, and finds the black page.
    EXPECT_EQ(image.pixel(1600, 830), qRgb(0xDC, 0xDC, 0xDC));
    EXPECT_EQ(image.pixel(1300, 830), qRgb(0, 0, 0));
    scene.mirror = true;
    EXPECT_EQ(Paint(scene).pixel(1920 - 1600, 830), qRgb(0xDC, 0xDC, 0xDC));
}

// A text wider than the box (the date command's text is) is wrapped inside it, not cut off at
// both sides: no glyph is cut at the edges of the text's room, 8 pixels inside the box.
TEST(ScenePainter, SpotTextWiderThanTheBoxStaysInside)
{
    engine::Scene scene;
    scene.spotShown = true;
    scene.spotText = QStringLiteral("30 September 2026 Wednesday");
    const QImage image = Paint(scene);
    const QRect box = engine::spotRect(kFrame).toRect();
    // Counts the dark pixels, so that a box without any text can't pass.
    int ink = 0;
    // Rows clear of the rounded corners, where the frame shows through.
    for (int y = box.top() + 12; y <= box.bottom() - 12; ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            // The box is light, 0xDC, so anything darker than mid-grey is taken for part of a
            // glyph.
            if (qGray(image.pixel(x, y)) >= 0x80)
                continue;
            ++ink;
            EXPECT_GT(x, box.left() + 9) << y;
            EXPECT_LT(x, box.right() - 9) << y;
            // One misplaced glyph would fail on many pixels; the first failure is enough.
            if (HasFailure())
                return;
        }
    }
    EXPECT_GT(ink, 0);
}

TEST(ScenePainter, ArrowIsMirroredWithThePicture)
{
    engine::Scene scene;
    scene.pointer = engine::pointerLayout(Arrow(false, 0, 50), kFrame);
    // Inside the arrow, which covers columns 0 to 99 and rows 460 to 619 here.
    const QPoint inArrow(30, 540);
    EXPECT_EQ(Paint(scene).pixel(inArrow), qRgb(0x77, 0x88, 0x99));
    scene.mirror = true;
    const QImage mirrored = Paint(scene);
    EXPECT_EQ(mirrored.pixel(inArrow), qRgb(0, 0, 0));
    // Mirroring maps column x to 1919 - x, so the arrow now shows at 1889, and its old place shows
    // the page.
    EXPECT_EQ(mirrored.pixel(1919 - 30, 540), qRgb(0x77, 0x88, 0x99));
}

TEST(ScenePainter, BarDarkensOutsideItsGap)
{
    TAyarEngine s;
    s.IsaretciGoster = true;
    s.IsaretciTurSira = 1;
    s.IsaretciBarKonum = 50;
    s.IsaretciBarBoyut = 70; // gap 0.3 of the height
    engine::Scene scene;
    scene.pageColour = Qt::white;
    scene.pointer = engine::pointerLayout(s, kFrame);
    const QImage opaque = Paint(scene);
    // The gap is 324 rows around the middle, 378 to 702, so row 540 keeps the page's white while
    // rows 10 and 1070 are darkened.
    EXPECT_EQ(opaque.pixel(500, 540), qRgb(255, 255, 255));
    EXPECT_EQ(opaque.pixel(500, 10), qRgb(0, 0, 0));
    EXPECT_EQ(opaque.pixel(500, 1070), qRgb(0, 0, 0));

    s.IsaretciBarAlfa = 100; // fully transparent darkening
    // The scene holds a computed layout, not the settings, so it must be laid out again after the
    // change.
    scene.pointer = engine::pointerLayout(s, kFrame);
    EXPECT_EQ(Paint(scene).pixel(500, 10), qRgb(255, 255, 255));
}

TEST(ScenePainter, BlankScreenCoversTheFrame)
{
    engine::Scene scene;
    scene.pageColour = Qt::white;
    scene.pointer = engine::pointerLayout(Arrow(false, 0, 50), kFrame);
    scene.blankShown = true;
    // A 4 x 4 picture has to be stretched to reach both probes, one where the arrow would be and
    // one near the far corner.
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    scene.blankPicture = red;
    EXPECT_EQ(Paint(scene).pixel(30, 540), qRgb(255, 0, 0));
    EXPECT_EQ(Paint(scene).pixel(1900, 1070), qRgb(255, 0, 0));
    // Without a picture the blank screen is black; the white page must not show through.
    scene.blankPicture = QImage();
    EXPECT_EQ(Paint(scene).pixel(960, 540), qRgb(0, 0, 0));
}

TEST(ScenePainter, FlipTurnsTheFrameUpsideDown)
{
    engine::Scene scene;
    scene.spotShown = true;
    scene.flip = true;
    const QImage image = Paint(scene);
    // Only rows are swapped: the box moves from rows 824 to 944 up to about 136 to 256, and its
    // columns stay.
    EXPECT_EQ(image.pixel(1600, 1080 - 830), qRgb(0xDC, 0xDC, 0xDC));
    EXPECT_EQ(image.pixel(1600, 830), qRgb(0, 0, 0));
}

TEST(FitFrame, CentresTheFrameWithEightPixelsToSpare)
{
    // The width is the limit here: 1000 - 8 = 992, the height 992 * 9 / 16 = 558, and the top
    // (1000 - 558) / 2 = 221.
    EXPECT_EQ(engine::fitFrame(QSizeF(1000, 1000), kFrame), QRectF(4, 221, 992, 558));
    const QRectF wide = engine::fitFrame(QSizeF(3000, 1000), kFrame);
    EXPECT_DOUBLE_EQ(wide.height(), 992);
    EXPECT_DOUBLE_EQ(wide.top(), 4);
    EXPECT_DOUBLE_EQ(wide.left(), (3000 - wide.width()) / 2);
}
