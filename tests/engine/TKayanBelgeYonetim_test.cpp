#include <engine/TKayanBelgeYonetim.h>
#include <engine/pagepainter.h>
#include <engine/scenepainter.h>
#include <engine/storystack.h>

#include <support/tempdir.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QString DataImage(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + QString::fromLatin1(png.toBase64());
}

// A block of an exact height: a 1 x 1 picture drawn at the given size.
QString Spacer(int height)
{
    static const QString tiny = DataImage(1, 1, Qt::red);
    return QStringLiteral("<p><img width=\"10\" height=\"%1\" src=\"%2\"></p>")
        .arg(height)
        .arg(tiny);
}

// The largest difference of one colour channel between two pictures of the same size.
int WorstDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                              qAbs(qBlue(p) - qBlue(q))});
        }
    }
    return worst;
}

// Large plain text, white on black, in a font every test machine has.
constexpr QLatin1String kWords {"Quillon reads"};
constexpr int kLargeTextSize = 100;
constexpr int kLargeTextWidth = 900;
const QString kLargeTextStyle
    = QStringLiteral(
          "body { margin:8 8; font-family:'Liberation Sans'; font-size:%1px; color:#ffffff; "
          "background-color:#000000 }")
          .arg(kLargeTextSize);

bool Lit(QRgb pixel)
{
    return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) > 128;
}

// The lit pixels of each text line of a picture on black: a line is a run of rows with lit
// pixels; runs touching the picture's top or bottom edge are cut and not counted.
QList<int> LitPixelsPerLine(const QImage &picture)
{
    QList<int> lines;
    int run = 0;
    bool cut = true; // the run began at the top edge
    for (int y = 0; y < picture.height(); ++y) {
        int lit = 0;
        for (int x = 0; x < picture.width(); ++x)
            lit += Lit(picture.pixel(x, y));
        if (lit > 0) {
            run += lit;
            continue;
        }
        if (run > 0 && !cut)
            lines << run;
        run = 0;
        cut = false;
    }
    return lines;
}

// The tallest run of rows without a lit pixel.
int TallestDarkRun(const QImage &picture)
{
    int tallest = 0;
    int run = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        const bool lit = std::any_of(line, line + picture.width(), Lit);
        run = lit ? 0 : run + 1;
        tallest = std::max(tallest, run);
    }
    return tallest;
}

// The lit pixels of the words drawn with a plain QPainter::drawText in the same font and size.
int ReferenceLitPixels()
{
    QImage picture(kLargeTextWidth, 3 * kLargeTextSize, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(kLargeTextSize);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(8, 2 * kLargeTextSize), kWords);
    painter.end();
    int lit = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            lit += Lit(picture.pixel(x, y));
    return lit;
}

class TKayanBelgeYonetimTest : public ::testing::Test
{
protected:
    void load(const QString &html)
    {
        renderer.BelgeMetinUygula(html);
        renderer.CerceveHazirla(600);
        renderer.DoBelgeDegisti();
    }

    // Lines of the large plain words, one paragraph each.
    void loadLines(int count)
    {
        QString html;
        for (int i = 0; i < count; ++i)
            html += QStringLiteral("<p>%1</p>").arg(kWords);
        renderer.BelgeStilUygula(kLargeTextStyle);
        renderer.BelgeMetinUygula(html);
        renderer.CerceveHazirla(kLargeTextWidth);
        renderer.DoBelgeDegisti();
    }

    // Waits until every strip near the view has its picture.
    void waitForPages()
    {
        QSignalSpy ready(&renderer, &TKayanBelgeYonetim::SayfaHazir);
        while (!renderer.AktifResimlerHazir())
            ASSERT_TRUE(ready.wait(20000));
    }

    TKayanBelgeYonetim renderer;
};

} // namespace

TEST_F(TKayanBelgeYonetimTest, ADocumentOf8192RowsHasOnePageAnd8193Two)
{
    load(Spacer(1000));
    const double base = renderer.BlokYukseklik();
    ASSERT_GT(base, 1000);
    load(Spacer(1000 + int(8192 - base)));
    ASSERT_EQ(renderer.BlokYukseklik(), 8192);
    EXPECT_EQ(renderer.ToplamSayfalar, 1);
    load(Spacer(1000 + int(8193 - base)));
    ASSERT_EQ(renderer.BlokYukseklik(), 8193);
    EXPECT_EQ(renderer.ToplamSayfalar, 2);
    EXPECT_EQ(renderer.BlokGenislik(), 600);
}

TEST_F(TKayanBelgeYonetimTest, HeadingsIdsAndTheStoryInView)
{
    load("<p id=\"intro\">Before any story</p>"
         "<h1 id=\"aaaaaaaaaaaa\">One</h1>"
         + Spacer(3000) + "<h1>No id</h1>" + Spacer(3000)
         + "<h1 id=\"cccccccccccc\">Three</h1><p id=\"late\">text</p>");
    ASSERT_EQ(renderer.Basliklar.size(), 3);
    const double a = renderer.Basliklar[0].top;
    const double b = renderer.Basliklar[1].top;
    const double c = renderer.Basliklar[2].top;
    EXPECT_EQ(renderer.Basliklar[0].id, "aaaaaaaaaaaa");
    EXPECT_EQ(renderer.Basliklar[1].id, "");
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a + 3000);
    EXPECT_GT(c, b + 3000);

    EXPECT_EQ(renderer.BaslikKonumBul("aaaaaaaaaaaa"), a);
    EXPECT_EQ(renderer.BaslikKonumBul("cccccccccccc"), c);
    EXPECT_EQ(renderer.BaslikKonumBul("AAAAAAAAAAAA"), -1); // letter case counts
    EXPECT_EQ(renderer.BaslikKonumBul("missing"), -1);
    const double intro = renderer.BaslikKonumBul("intro");
    EXPECT_GE(intro, 0);
    EXPECT_LT(intro, a);
    EXPECT_GT(renderer.BaslikKonumBul("late"), c);

    EXPECT_EQ(renderer.KonumOncekiBaslik(b), a);
    EXPECT_EQ(renderer.KonumSonrakiBaslik(b), c);
    EXPECT_EQ(renderer.KonumOncekiBaslik(a), -1);
    EXPECT_EQ(renderer.KonumSonrakiBaslik(c), -1);

    renderer.SetGorunenAlan(b + 100, b + 1180);
    EXPECT_EQ(renderer.KonumGorunenBaslikKodGetir(), ""); // the story without an id
    renderer.SetGorunenAlan(c - 500, c + 580);
    EXPECT_EQ(renderer.KonumGorunenBaslikKodGetir(), "cccccccccccc");
    renderer.SetGorunenAlan(-2000, -920);
    EXPECT_EQ(renderer.KonumGorunenBaslikKodGetir(), "aaaaaaaaaaaa");
}

TEST_F(TKayanBelgeYonetimTest, NoHeadings)
{
    load("<p>Only text</p><p>and more</p>");
    renderer.SetGorunenAlan(0, 1080);
    EXPECT_TRUE(renderer.Basliklar.isEmpty());
    EXPECT_EQ(renderer.KonumOncekiBaslik(100), -1);
    EXPECT_EQ(renderer.KonumSonrakiBaslik(0), -1);
    EXPECT_EQ(renderer.KonumGorunenBaslikKodGetir(), "");
    EXPECT_EQ(renderer.KonumImlec(), -1);
}

// Every full line of text in the frame, across the edge of two pages, has as many lit pixels as
// the same words drawn by a plain QPainter::drawText in the same font: a line painted without
// glyphs, shifted into another or lost at a page edge would not.
TEST_F(TKayanBelgeYonetimTest, PagePicturesShowEveryLineOfText)
{
    loadLines(120);
    ASSERT_GE(renderer.ToplamSayfalar, 2);
    const double top = 8192 - 300; // across the edge of pages 0 and 1
    renderer.SetGorunenAlan(top, top + 1080);
    waitForPages();

    QImage shown(kLargeTextWidth, 1080, QImage::Format_RGB32);
    shown.fill(Qt::black);
    {
        QPainter painter(&shown);
        renderer.SayfalariCiz(painter, top, 1080);
    }
    const QList<int> lines = LitPixelsPerLine(shown);
    ASSERT_GE(lines.size(), 7);
    const int expected = ReferenceLitPixels();
    ASSERT_GT(expected, 1000);
    for (int lit : lines)
        EXPECT_NEAR(lit, expected, expected / 10);
}

TEST_F(TKayanBelgeYonetimTest, TheFirstOfTwoCursorMarkersCounts)
{
    load("<h1 id=\"aaaaaaaaaaaa\">One</h1><p>text</p>" + Spacer(500)
         + "<p>here<promptercursor></promptercursor> we read</p>" + Spacer(500)
         + "<h1 id=\"bbbbbbbbbbbb\">Two</h1><p><promptercursor/>later</p>");
    ASSERT_EQ(renderer.Basliklar.size(), 2);
    const double cursor = renderer.KonumImlec();
    EXPECT_GT(cursor, renderer.Basliklar[0].top + 500);
    EXPECT_LT(cursor, renderer.Basliklar[1].top - 500);
}

TEST_F(TKayanBelgeYonetimTest, ScriptsTallerThanQtLayoutLimitStackSafely)
{
    // 300 stories of 120,000 rows: 36 million rows, beyond the 2^25 rows one document holds.
    QString html;
    for (int i = 0; i < 300; ++i)
        html += QStringLiteral("<h1 id=\"s%1\">Story</h1>").arg(i) + Spacer(120000);
    load(html);
    EXPECT_GT(renderer.BlokYukseklik(), 300.0 * 120000);
    ASSERT_EQ(renderer.Basliklar.size(), 300);
    for (int i = 1; i < 300; ++i)
        ASSERT_GT(renderer.Basliklar[i].top, renderer.Basliklar[i - 1].top + 120000);
    const double last = renderer.Basliklar[299].top;
    EXPECT_EQ(renderer.BaslikKonumBul("s299"), last);
    EXPECT_EQ(renderer.KonumSonrakiBaslik(last - 1), last);
    EXPECT_EQ(renderer.ToplamSayfalar, engine::pageCount(renderer.BlokYukseklik()));
}

// A script with no heading is one story; taller than the rows one document holds, it is laid out
// in pieces and shown to its end.
TEST_F(TKayanBelgeYonetimTest, AStoryTallerThanQtLayoutLimitIsShownToItsEnd)
{
    QString html;
    for (int i = 0; i < 300; ++i)
        html += Spacer(120000);
    html += "<p id=\"end\">The end</p>";
    load(html);
    EXPECT_GT(renderer.BlokYukseklik(), 300.0 * 120000);
    const double end = renderer.BaslikKonumBul("end");
    EXPECT_GT(end, 300.0 * 120000);
    const double top = end - 1000;
    renderer.SetGorunenAlan(top, top + 1080);
    QImage frame(600, 1080, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    {
        QPainter painter(&frame);
        renderer.SayfalariCiz(painter, top, 1080);
    }
    EXPECT_EQ(QColor(frame.pixel(12, 500)), QColor(Qt::red));
    waitForPages();
}

TEST_F(TKayanBelgeYonetimTest, TheClearedScriptHoldsOnlyTheRuleOnOnePage)
{
    load("");
    EXPECT_EQ(renderer.BelgeMetin, "");
    EXPECT_GT(renderer.BlokYukseklik(), 0);
    EXPECT_EQ(renderer.ToplamSayfalar, 1);
}

TEST_F(TKayanBelgeYonetimTest, TextAndStyleAreKeptAsGiven)
{
    EXPECT_EQ(renderer.BelgeStil, "body { margin:8 8; font-size:40px;} ");
    renderer.BelgeMetinUygula("<p>x</p>");
    renderer.BelgeStilUygula("p { color: red; }");
    EXPECT_TRUE(renderer.BelgeDegisti);
    EXPECT_EQ(renderer.BelgeMetin, "<p>x</p>");
    EXPECT_EQ(renderer.BelgeStil, "p { color: red; }");
    renderer.DoBelgeDegisti();
    EXPECT_FALSE(renderer.BelgeDegisti);
}

// Steps that change neither text, style nor width (leaving the blank screen, applying the same
// script again) keep the layout and the pictures; a change of any of the three lays out again.
TEST_F(TKayanBelgeYonetimTest, OnlyAChangeLaysTheScriptOutAgain)
{
    load("<p>Same</p>" + Spacer(2000));
    renderer.SetGorunenAlan(0, 1080);
    waitForPages();
    renderer.BelgeMetinUygula("<p>Same</p>" + Spacer(2000));
    renderer.BelgeStilUygula(renderer.BelgeStil);
    renderer.CerceveHazirla(600);
    renderer.DoBelgeDegisti();
    EXPECT_FALSE(renderer.BelgeDegisti);
    EXPECT_FALSE(renderer.SeritResim(0).isNull());

    renderer.CerceveHazirla(500);
    renderer.DoBelgeDegisti();
    EXPECT_TRUE(renderer.SeritResim(0).isNull());
    EXPECT_EQ(renderer.BlokGenislik(), 500);
}

TEST_F(TKayanBelgeYonetimTest, VisiblePagesAndTheActiveRange)
{
    load(Spacer(40000));
    ASSERT_EQ(renderer.ToplamSayfalar, 5);
    EXPECT_TRUE(renderer.SetGorunenAlan(0, 1080));
    EXPECT_EQ(renderer.GorunenSayfaBas, 0);
    EXPECT_EQ(renderer.GorunenSayfaSon, 1);
    EXPECT_EQ(renderer.AktifSayfaBas, 0);
    EXPECT_EQ(renderer.AktifSayfaSon, 2);
    EXPECT_FALSE(renderer.SetGorunenAlan(10, 1090));
    EXPECT_TRUE(renderer.SetGorunenAlan(20000, 21080));
    EXPECT_EQ(renderer.AktifSayfaBas, 2);
    EXPECT_EQ(renderer.AktifSayfaSon, 4);
    EXPECT_TRUE(renderer.SetGorunenAlan(90000, 91080)); // below the end: held at the end
    EXPECT_EQ(renderer.AktifSayfaSon, 4);
}

TEST_F(TKayanBelgeYonetimTest, PicturesArePaintedOffTheMainThreadAndOnlyNearTheView)
{
    load("<h1 id=\"a\">Story</h1>" + Spacer(30000) + "<h1 id=\"b\">Second</h1>");
    renderer.SetGorunenAlan(0, 1080);
    ASSERT_EQ(renderer.ToplamSayfalar, 4) << renderer.BlokYukseklik();
    waitForPages();
    // Strips of 512 rows down to a page below the view: rows 0 .. 1080 + 8192.
    EXPECT_EQ(renderer.ResimSayisi(), 19);
    EXPECT_EQ(renderer.ResimBayt(), 19 * 600 * 512 * 4);
    const QImage first = renderer.SeritResim(0);
    ASSERT_EQ(first.size(), QSize(600, 512));
    // The spacer's red fills rows below the heading.
    const int spacerRow = int(renderer.Basliklar[0].top) + 400;
    EXPECT_EQ(QColor(renderer.SeritResim(spacerRow / 512).pixel(12, spacerRow % 512)),
              QColor(Qt::red));

    // Scrolling on: strips far from the view are freed.
    EXPECT_TRUE(renderer.SetGorunenAlan(20000, 21080));
    EXPECT_TRUE(renderer.SeritResim(0).isNull());
    EXPECT_EQ(renderer.AktifSayfaBas, 2); // rows 20000.. lie on page 2; the last page is 3
    EXPECT_EQ(renderer.AktifSayfaSon, 3);
    waitForPages();
    EXPECT_LE(renderer.ResimSayisi(), int((8192 * 2 + 1080) / 512) + 2);
    EXPECT_FALSE(renderer.SeritResim(21080 / 512).isNull());
    EXPECT_EQ(renderer.AnaIplikSeritleri(), 0); // nothing was composed before it was painted

    // Composition: the frame shows the rows of the strips.
    QImage frame(600, 1080, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    QPainter painter(&frame);
    renderer.SayfalariCiz(painter, 20000, 1080);
    painter.end();
    EXPECT_EQ(QColor(frame.pixel(12, 500)), QColor(Qt::red));
}

// A frame composed before the painters have delivered the rows in view (a new script, a far
// jump) shows them all the same: the main thread paints what is missing.
TEST_F(TKayanBelgeYonetimTest, AFrameNeverWaitsForThePainters)
{
    load(Spacer(2000));
    renderer.SetGorunenAlan(0, 1080);
    waitForPages();
    load(QStringLiteral("<p><img src=\"%1\"></p>").arg(DataImage(10, 60000, Qt::blue)));
    for (const double top : {0.0, 50000.0}) {
        SCOPED_TRACE(top);
        renderer.SetGorunenAlan(top, top + 1080);
        QImage frame(600, 1080, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::white);
        {
            QPainter painter(&frame);
            renderer.SayfalariCiz(painter, top, 1080);
        }
        for (int y = 20; y < 1080; y += 7)
            ASSERT_EQ(QColor(frame.pixel(12, y)), QColor(Qt::blue)) << y;
    }
    waitForPages();
}

TEST_F(TKayanBelgeYonetimTest, OnlyInlinePicturesAreShown)
{
    testsupport::TempDir dir;
    QImage tall(10, 3000, QImage::Format_RGB32);
    tall.fill(Qt::blue);
    const QString path = dir.filePath("tall.png");
    ASSERT_TRUE(tall.save(path));
    load(QStringLiteral("<p><img src=\"file://%1\"></p><p><img src=\"%1\"></p>").arg(path));
    EXPECT_LT(renderer.BlokYukseklik(), 1000);
    load(QStringLiteral("<p><img src=\"%1\"></p>").arg(DataImage(10, 3000, Qt::blue)));
    EXPECT_GT(renderer.BlokYukseklik(), 3000);

    // Painted, the page shows the inline picture.
    renderer.SetGorunenAlan(0, 1080);
    waitForPages();
    EXPECT_EQ(QColor(renderer.SeritResim(0).pixel(12, 500)), QColor(Qt::blue));
}

TEST(PagePainter, ARequestForAReplacedScriptIsAnsweredWithoutAPicture)
{
    engine::PagePainter painter;
    painter.setScript({2, "<p>x</p>", "", 300});
    QSignalSpy painted(&painter, &engine::PagePainter::painted);
    painter.paint(1, 0);
    painter.paint(2, 0);
    ASSERT_EQ(painted.size(), 2);
    EXPECT_TRUE(painted[0][2].value<QImage>().isNull());
    EXPECT_EQ(painted[1][2].value<QImage>().size(), QSize(300, 512));
}

// Given the stories' places, the painter lays out only the stories of the page it paints; the page
// is the same as when every story before it is laid out first.
TEST(PagePainter, APageFarIntoTheScriptIsTheSameWithTheStoriesPlaces)
{
    QString html;
    for (int i = 0; i < 40; ++i)
        html += QStringLiteral("<h1 id=\"story%1abcdef\">Story %1</h1>")
                    .arg(i, 2, 10, QLatin1Char('0'))
            + Spacer(900) + QStringLiteral("<p>Line of %1</p>").arg(i);
    const engine::PageScript script {1, html + TKayanBelgeYonetim::kSonKural,
                                     "body { margin:8 8; font-size:40px; color:#f0f0f0; "
                                     "background-color:#202020 }",
                                     600};
    engine::StoryStack stack;
    stack.setScript(script.html, script::ScriptStyle::fromCss(script.css), script.width);
    const int page = engine::pageCount(stack.height()) - 1;
    ASSERT_GE(page, 3);

    engine::PagePainter inOrder;
    inOrder.setScript(script);
    engine::PagePainter placed;
    placed.setScript(script);
    placed.setStoryTops(2, {0, 1}); // another script's places are ignored
    placed.setStoryTops(1, stack.storyTops());
    for (int p : {page, page - 2}) {
        SCOPED_TRACE(p);
        EXPECT_LE(
            WorstDifference(placed.paintRows(p * 8192, 8192), inOrder.paintRows(p * 8192, 8192)),
            64);
    }
}

// A painter keeps the layout only of stories near the strips it paints, whatever the script's
// length.
TEST(PagePainter, KeepsTheLayoutOfStoriesNearWhatItPaints)
{
    QString html;
    for (int i = 0; i < 200; ++i)
        html += QStringLiteral("<h1>Story %1</h1>").arg(i) + Spacer(1000);
    const engine::PageScript script {1, html, "body { margin:8 8; font-size:40px }", 600};
    engine::StoryStack stack;
    stack.setScript(script.html, script::ScriptStyle::fromCss(script.css), script.width);
    engine::PagePainter painter;
    painter.setScript(script);
    painter.setStoryTops(1, stack.storyTops());
    // Stories within a page (8192 rows) of a strip of 512 rows: about 17 of 1000 rows and more.
    const int near = int((2 * engine::kKeptRows + engine::kStripHeight) / 1000) + 3;
    for (const int strip : {0, 100, 300, 100}) {
        SCOPED_TRACE(strip);
        EXPECT_FALSE(painter.paintRows(strip * engine::kStripHeight, 512).isNull());
        EXPECT_GT(painter.laidOutStories(), 0);
        EXPECT_LE(painter.laidOutStories(), near);
    }
}

// The frame shows the rows in view, the page colour wherever no picture lands, and the text
// mirrored when the scene is, whether the renderer painted its pictures mirrored or not.
TEST_F(TKayanBelgeYonetimTest, TheSceneShowsTheRowsInView)
{
    QString html;
    for (int i = 0; i < 60; ++i)
        html += QStringLiteral("<h1 id=\"story%1abcdef\">Story %1</h1><p>Line one of %1</p>")
                    .arg(i, 2, 10, QLatin1Char('0'));
    renderer.BelgeStilUygula("body { margin:8 8; font-size:40px; background-color:#202020; "
                             "color:#f0f0f0 }");
    load(html);
    struct Case
    {
        double top;
        bool picturesMirrored;
        bool sceneMirrored;
    };
    const Case cases[] = {
        {3000.4, false, false},
        {3000, true, true},
        {3000, false, true},
        {3000, true, false},
        // the end of the script in view: page colour below it
        {renderer.BlokYukseklik() - 400, false, false},
        {renderer.BlokYukseklik() - 400, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << " pictures mirrored " << c.picturesMirrored
                                        << " scene mirrored " << c.sceneMirrored);
        renderer.SetAynali(false);
        renderer.SetGorunenAlan(c.top, c.top + 1080);
        waitForPages();
        QImage expected(700, 1080, QImage::Format_RGB32);
        expected.fill(Qt::blue);
        {
            QPainter painter(&expected);
            painter.translate(100, 0);
            renderer.SayfalariCiz(painter, c.top, 1080);
        }
        if (c.sceneMirrored)
            expected.mirror(true, false);

        renderer.SetAynali(c.picturesMirrored);
        waitForPages();
        engine::Scene scene;
        scene.frameSize = QSizeF(700, 1080);
        scene.pageColour = Qt::blue;
        scene.blockY = -c.top;
        scene.pointer.blockLeft = 100;
        scene.mirror = c.sceneMirrored;
        QImage shown(700, 1080, QImage::Format_RGB32);
        shown.fill(Qt::magenta);
        {
            QPainter painter(&shown);
            engine::paintScene(painter, scene, &renderer);
        }
        if (c.picturesMirrored) {
            // Glyphs painted mirrored differ at their edges from mirrored glyph pictures; at a
            // quarter of the size only a misplaced or missing line would still show.
            EXPECT_LE(
                WorstDifference(
                    shown.scaled(175, 270, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                    expected.scaled(175, 270, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
                80);
        } else {
            EXPECT_EQ(shown, expected);
        }
    }
}

// Frames composed while the text runs forward and backward across page edges and after far jumps,
// each as soon as the main thread is free (the painters may not have delivered yet): no frame has
// a dark band taller than two lines where the script has a line every row of text.
TEST_F(TKayanBelgeYonetimTest, NoFrameShowsABlankBand)
{
    loadLines(700);
    ASSERT_GE(renderer.ToplamSayfalar, 9);
    const double lineHeight = renderer.BlokYukseklik() / 700;

    QList<double> tops;
    for (double top = 8192 - 700; top < 8192 + 300; top += 90) // forward over a page edge
        tops << top;
    for (double top = 3 * 8192 + 300; top > 3 * 8192 - 700; top -= 90) // backward over one
        tops << top;
    tops << 60000 << 1000 << 40000.5 << 20000 << 70000; // far jumps, there and back

    engine::Scene scene;
    scene.frameSize = QSizeF(kLargeTextWidth, 1080);
    QImage frame(kLargeTextWidth, 1080, QImage::Format_RGB32);
    int framesWithABand = 0;
    for (const double top : tops) {
        renderer.SetGorunenAlan(top, top + 1080);
        QCoreApplication::processEvents();
        scene.blockY = -top;
        {
            QPainter painter(&frame);
            engine::paintScene(painter, scene, &renderer);
        }
        if (TallestDarkRun(frame) > 2 * lineHeight) {
            ++framesWithABand;
            ADD_FAILURE() << "a blank band at row " << top;
        }
    }
    EXPECT_EQ(framesWithABand, 0);
    waitForPages();
}
