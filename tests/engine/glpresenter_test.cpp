#include "enginetestbed.h"
#include "gltestbed.h"

#include <engine/TAyarEngine.h>
#include <engine/TKayanBelgeYonetim.h>
#include <engine/TQNEngine.h>
#include <engine/glpresenter.h>
#include <engine/motionclock.h>
#include <engine/scenepainter.h>
#include <engine/scrollmath.h>
#include <engine/windowscene.h>

#include <support/tempdir.h>
#include <tessaris/x11windows.h>

#include <QPainter>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const QString kStyle = QStringLiteral(
    "body { font-family:'Liberation Sans'; font-size:120px; color:#ffffff; margin:8 8; }");

QString Lines(int count)
{
    QString html;
    for (int i = 0; i < count; ++i)
        html += QStringLiteral("<p>Line %1 reads left to right</p>").arg(i);
    return html;
}

QImage RasterPicture(const engine::WindowScene &window)
{
    QImage picture(window.size.toSize(), QImage::Format_RGB32);
    QPainter painter(&picture);
    engine::paintWindowScene(painter, window);
    return picture;
}

// Twelve lines of text laid out at Width, mirrored when asked; true once the pictures of the
// rows 300 .. 300 + Height are painted.
bool LoadPages(TKayanBelgeYonetim &pages, double width, double height, bool mirrored = false)
{
    pages.BelgeMetinUygula(Lines(12));
    pages.BelgeStilUygula(kStyle);
    pages.CerceveHazirla(width);
    pages.SetAynali(mirrored);
    pages.DoBelgeDegisti();
    pages.SetGorunenAlan(300, 300 + height);
    return QTest::qWaitFor([&] { return pages.AktifResimlerHazir(); }, 60000);
}

// The picture an OpenGL presenter of the window's size draws of it; null when the presenter's
// window is not shown.
QImage PresentedPicture(const engine::WindowScene &window)
{
    engine::GlPresenter presenter([&] { return window; }, nullptr);
    presenter.resize(window.size.toSize());
    presenter.show();
    if (!QTest::qWaitForWindowExposed(&presenter))
        return {};
    return presenter.grabFramebuffer();
}

// The share of pixels where a colour channel differs by more than 24 levels.
double Differing(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            if (std::abs(qRed(p[col]) - qRed(q[col])) > 24
                || std::abs(qGreen(p[col]) - qGreen(q[col])) > 24
                || std::abs(qBlue(p[col]) - qBlue(q[col])) > 24)
                ++differing;
        }
    }
    return double(differing) / (double(x.width()) * x.height());
}

// The largest difference of a colour channel between two pictures of one size.
int LargestDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            largest = std::max({largest, std::abs(qRed(p[col]) - qRed(q[col])),
                                std::abs(qGreen(p[col]) - qGreen(q[col])),
                                std::abs(qBlue(p[col]) - qBlue(q[col]))});
        }
    }
    return largest;
}

// The brightness-weighted mean row of the pixels in Area.
double Centroid(const QImage &picture, const QRect &area)
{
    double sum = 0;
    double weighted = 0;
    for (int row = area.top(); row <= area.bottom(); ++row) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(row));
        for (int col = area.left(); col <= area.right(); ++col) {
            const double light = qGray(line[col]);
            sum += light;
            weighted += light * row;
        }
    }
    return sum > 0 ? weighted / sum : -1;
}

class ManualClock final : public engine::MotionClock
{
public:
    qint64 ticks() const override { return now; }
    qint64 now = 1'000'000'000;
};

} // namespace

// The same scene through OpenGL and through the raster painter: mirror, flip, the pointers, the
// spot box and the blank screen read back alike, and mirror and flip do turn the picture.
TEST(GlPresenter, MirrorAndFlipReadBackLikeTheRasterPath)
{
    if (!enginetest::InOpenGlChild())
        return enginetest::RunOnOpenGlDisplay();
    QString why;
    ASSERT_TRUE(enginetest::OpenGlWorks(&why)) << why.toStdString();

    struct Case
    {
        const char *what;
        bool mirror;
        bool flip;
        int pointer; // -1 none, 0 arrow, 1 bar
        bool right;
        bool spot;
        bool blank;
    };
    const Case cases[] = {
        {"plain", false, false, -1, false, false, false},
        {"mirrored", true, false, -1, false, false, false},
        {"flipped", false, true, -1, false, false, false},
        {"mirrored and flipped", true, true, -1, false, false, false},
        {"mirrored, arrow on the right, spot box", true, false, 0, true, true, false},
        {"flipped, arrow on the left, spot box", false, true, 0, false, true, false},
        {"mirrored and flipped, bar", true, true, 1, false, false, false},
        {"blank screen and spot box, mirrored", true, false, 0, false, true, true},
    };
    const QSizeF frame(960, 540);
    QImage plainGl;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TAyarEngine settings;
        settings.IsaretciGoster = c.pointer >= 0;
        settings.IsaretciTurSira = std::max(c.pointer, 0);
        settings.IsaretciSagda = c.right;
        settings.IsaretciOkKonum = 30;
        settings.IsaretciBarKonum = 40;
        settings.IsaretciBarBoyut = 70;
        settings.IsaretciBarAlfa = 40;
        engine::WindowScene window;
        window.size = frame;
        window.frameRect = QRectF(QPointF(0, 0), frame);
        window.scene.frameSize = frame;
        window.scene.pageColour = QColor(0x20, 0x30, 0x60);
        window.scene.pointer = engine::pointerLayout(settings, frame);
        window.scene.mirror = c.mirror;
        window.scene.flip = c.flip;
        window.scene.blockY = -300;
        window.scene.spotShown = c.spot;
        window.scene.spotText = QStringLiteral("12:34");
        window.scene.blankShown = c.blank;
        window.scene.blockShown = !c.blank;
        QImage blank(4, 4, QImage::Format_RGB32);
        blank.fill(QColor(0x90, 0x10, 0x10));
        window.scene.blankPicture = blank;

        TKayanBelgeYonetim pages;
        ASSERT_TRUE(LoadPages(pages, window.scene.pointer.layoutWidth, frame.height(), c.mirror));
        window.pages = &pages;

        const QImage gl = PresentedPicture(window);
        ASSERT_FALSE(gl.isNull());
        const QImage raster = RasterPicture(window);
        if (plainGl.isNull())
            plainGl = gl;
        EXPECT_LT(Differing(gl, raster), 0.002);
        if (c.mirror || c.flip) {
            EXPECT_GT(Differing(gl, plainGl), 0.01);
        }
    }
}

// Half a pixel between two rows: every row of the picture, those at the edges of the renderer's
// 512-row strips included, is the mean of the two rows the raster painter draws at the whole
// positions either side.
TEST(GlPresenter, AtHalfAPixelEveryRowBlendsItsNeighboursAlsoAtStripEdges)
{
    if (!enginetest::InOpenGlChild())
        return enginetest::RunOnOpenGlDisplay();
    QString why;
    ASSERT_TRUE(enginetest::OpenGlWorks(&why)) << why.toStdString();
    const QSizeF frame(960, 540);
    engine::WindowScene window;
    window.size = frame;
    window.frameRect = QRectF(QPointF(0, 0), frame);
    window.scene.frameSize = frame;
    window.scene.pointer.layoutWidth = frame.width();
    TKayanBelgeYonetim pages;
    ASSERT_TRUE(LoadPages(pages, frame.width(), frame.height()));
    window.pages = &pages;

    window.scene.blockY = -300;
    const QImage upper = RasterPicture(window);
    window.scene.blockY = -301;
    const QImage lower = RasterPicture(window);
    QImage mean(upper.size(), QImage::Format_RGB32);
    for (int row = 0; row < mean.height(); ++row) {
        for (int col = 0; col < mean.width(); ++col) {
            const QRgb a = upper.pixel(col, row);
            const QRgb b = lower.pixel(col, row);
            mean.setPixel(col, row,
                          qRgb((qRed(a) + qRed(b)) / 2, (qGreen(a) + qGreen(b)) / 2,
                               (qBlue(a) + qBlue(b)) / 2));
        }
    }
    window.scene.blockY = -300.5;
    const QImage gl = PresentedPicture(window);
    ASSERT_FALSE(gl.isNull());
    // The strip edge at document row 512 is at frame row 212; text crosses it.
    const QRect edge(0, 209, int(frame.width()), 5);
    ASSERT_GT(Centroid(upper, edge), 0);
    EXPECT_LE(LargestDifference(gl, mean), 4);
}

// Speed 1 at factor 0.25 moves the text 0.125 px per frame at 60 Hz: consecutive frames of the
// engine window show the text moved by the same fraction of a pixel, measured as the centroid of
// a text line's lit pixels in each frame's picture.
TEST(GlPresenter, SlowSpeedsMoveByEqualFractionsOfAPixel)
{
    if (!enginetest::InOpenGlChild())
        return enginetest::RunOnOpenGlDisplay();
    QString why;
    ASSERT_TRUE(enginetest::OpenGlWorks(&why)) << why.toStdString();

    testsupport::TempDir dir;
    TAyarEngine ayar;
    enginetest::UseTestSettings(ayar, dir);
    ayar.PromptHizCarpan = 0.25;
    ManualClock clock;
    enginetest::ManualSpotClock spotClock;
    TQNEngine w(ayar, TQNEngine::Kanallar {QUuid::createUuid().toString(QUuid::WithoutBraces)},
                &clock, &spotClock);
    ASSERT_TRUE(w.OpenGLSunum());
    w.resize(1928, 1088); // the frame at its own size, 4 px to spare on each side
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.BelgeStilUygula(kStyle);
    w.BelgeMetinUygula(Lines(3));
    w.IsaretciAyarla();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return w.KayanBelgeYonetim()->AktifResimlerHazir(); }, 60000));
    const QRectF frame = w.OlcekCerceve();
    ASSERT_EQ(frame.size(), QSizeF(1920, 1080));
    // What the X server shows of the window is the frame the presenter draws, with the settings
    // button over it in the lower left corner.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage shown = CaptureWindowClient(tessaris::X11Window(w.winId()));
            return Differing(shown, w.Sunum()->grabFramebuffer()) < 0.005;
        },
        10000));

    w.SetPrompterHiz(1);
    const qint64 period = engine::kTicksPerSecond / 60;
    // Frames keep coming while the clock stands; each step of the clock moves the next one.
    QTest::qWait(100);
    QList<double> centroids;
    // The first line of text, from about row 40 to 160 of the frame; the second begins below
    // row 190.
    const QRect line = QRectF(frame.left() + 4, frame.top() + 10, 1400, 170).toRect();
    for (int i = 0; i < 17; ++i) {
        const double before = w.PrompterKonum();
        clock.now += period;
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.PrompterKonum() != before; }, 20000)) << i;
        const QImage picture = w.Sunum()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        centroids << Centroid(picture, line);
    }
    w.PrompterDurdur();
    ASSERT_GT(centroids.first(), 0);
    QList<double> steps;
    for (qsizetype i = 1; i < centroids.size(); ++i)
        steps << centroids[i - 1] - centroids[i];
    const auto [least, most] = std::minmax_element(steps.begin(), steps.end());
    EXPECT_LE(*most - *least, 0.1)
        << testing::PrintToString(std::vector<double>(steps.begin(), steps.end()));
    const double mean = (centroids.first() - centroids.last()) / steps.size();
    EXPECT_NEAR(mean, 0.125, 0.02);
}

// Where no OpenGL context can be made (here the offscreen platform), the engine window is drawn by
// the raster painter: the frame shows as before.
TEST(GlPresenter, WithoutOpenGlTheRasterPainterDrawsTheWindow)
{
    testsupport::TempDir dir;
    TAyarEngine ayar;
    enginetest::UseTestSettings(ayar, dir);
    enginetest::StillClock clock;
    enginetest::ManualSpotClock spotClock;
    TQNEngine w(ayar, TQNEngine::Kanallar {QUuid::createUuid().toString(QUuid::WithoutBraces)},
                &clock, &spotClock);
    EXPECT_FALSE(w.OpenGLSunum());
    w.resize(1000, 1000);
    w.SetZeminRenk(qRgb(0x10, 0x80, 0x20));
    const QImage picture = w.grab().toImage();
    // All alike but the settings button in the lower left corner.
    EXPECT_LT(Differing(picture, RasterPicture(w.PencereSahne())), 0.005);
    EXPECT_EQ(picture.pixel(500, 500), qRgb(0x10, 0x80, 0x20));
}

// Without OpenGL on an X server the window's bands are painted side by side straight into its
// backing store: what the X server shows is the scene painter's frame (at its own size, 4 px to
// spare on each side) and, scaled into a smaller window, the window as the raster painter draws
// it alone; mirror, flip, the pointers, the spot box and the blank screen included.
TEST(GlPresenter, WithoutOpenGlTheXServerShowsTheScenePaintersFrame)
{
    if (!enginetest::InOpenGlChild())
        return enginetest::RunOnOpenGlDisplay(false);

    testsupport::TempDir dir;
    TAyarEngine ayar;
    enginetest::UseTestSettings(ayar, dir, 1280, 720);
    enginetest::StillClock clock;
    enginetest::ManualSpotClock spotClock;
    TQNEngine w(ayar, TQNEngine::Kanallar {QUuid::createUuid().toString(QUuid::WithoutBraces)},
                &clock, &spotClock);
    ASSERT_FALSE(w.OpenGLSunum());
    w.move(0, 0);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.BelgeStilUygula(kStyle);
    w.BelgeMetinUygula(Lines(12));
    w.SetZeminRenk(qRgb(0x10, 0x30, 0x60));
    w.Spot().setText(QStringLiteral("10:45"));

    struct Case
    {
        const char *what;
        bool mirror;
        bool flip;
        int pointer; // -1 none, 0 arrow, 1 bar
        bool right;
        bool spot;
        bool blank;
        QSize window;
    };
    const QSize own(1288, 728); // the frame at its own size
    const QSize smaller(1000, 1000);
    const Case cases[] = {
        {"plain", false, false, -1, false, false, false, own},
        {"mirrored, arrow on the right, spot box", true, false, 0, true, true, false, own},
        {"flipped, arrow on the left", false, true, 0, false, false, false, own},
        {"mirrored and flipped, bar, spot box", true, true, 1, false, true, false, own},
        {"blank screen and spot box", false, false, 0, false, true, true, own},
        {"scaled, mirrored, arrow, spot box", true, false, 0, false, true, false, smaller},
        {"scaled, flipped, bar", false, true, 1, false, false, false, smaller},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ayar.YayinEkranMirror = c.mirror;
        ayar.YayinEkranFlip = c.flip;
        ayar.IsaretciGoster = c.pointer >= 0;
        ayar.IsaretciTurSira = qMax(0, c.pointer);
        ayar.IsaretciSagda = c.right;
        w.resize(c.window);
        w.YayinCikisHazirla();
        w.SetPrompterKonum(-333.25);
        if (w.Spot().isVisible() != c.spot)
            w.SpotGosterGizle();
        if (c.blank)
            w.BosEkranGir();
        else
            w.BosEkranCik();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return w.size() == c.window && w.KayanBelgeYonetim()->AktifResimlerHazir(); },
            60000));
        // At its own size the frame is compared, elsewhere the whole window.
        QImage expected;
        QRect compared(QPoint(0, 0), c.window);
        if (c.window == own) {
            ASSERT_EQ(w.OlcekCerceve(), QRectF(4, 4, 1280, 720));
            compared = QRect(4, 4, 1280, 720);
            expected = QImage(compared.size(), QImage::Format_RGB32);
            QPainter painter(&expected);
            engine::paintScene(painter, w.Sahne(), w.KayanBelgeYonetim());
        } else {
            expected = RasterPicture(w.PencereSahne());
        }
        // All alike but the settings button in the lower left corner.
        QImage shown;
        const bool alike = QTest::qWaitFor(
            [&] {
                shown = CaptureWindowClient(tessaris::X11Window(w.winId())).copy(compared);
                return Differing(shown, expected) < 0.005;
            },
            10000);
        EXPECT_TRUE(alike) << Differing(shown, expected);
    }
}
