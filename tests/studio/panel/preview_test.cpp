/*
 * Checks the preview's pictures from source to screen: decoding base64 text, placing and drawing
 * the result, and capturing a window from an X server. The decoder and the capture thread take one
 * job at a time and hand the picture over by signal, so the tests offer work, let the event loop
 * run until busy() is false, then count signals. A failed job gives no signal, so only the count
 * tells it from a good one. The capture tests share one Xvfb server and are skipped when it or
 * xterm is missing.
 */
#include <studio/panel/preview.h>
#include <studio/panel/previewcapture.h>
#include <studio/panel/previewdecoder.h>

#include <support/xvfb.h>

#include <QBuffer>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// PNG loses nothing, so colours and size survive the round trip. The buffer writes straight into
// bytes, which is declared first so that it outlives the buffer.
QByteArray pngBase64(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64();
}

QImage filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A pixel counts when each channel is less than 30 away from the colour: for pure red, red from
// 226 up with green and blue at most 29.
int countNear(const QImage &image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += std::abs(c.red() - colour.red()) < 30
                && std::abs(c.green() - colour.green()) < 30
                && std::abs(c.blue() - colour.blue()) < 30;
        }
    }
    return count;
}

} // namespace

TEST(PreviewDecoder, DecodesOffTheMainThreadOneAtATimeAndSkipsBadPictures)
{
    panel::PreviewDecoder decoder;
    QSignalSpy decoded(&decoder, &panel::PreviewDecoder::decoded);

    EXPECT_FALSE(decoder.offer(pngBase64(filled(4, 3, Qt::red)))) << "preview off";
    decoder.setEnabled(true);

    struct Case
    {
        const char *what;
        QByteArray text;
        QSize shown; // invalid: nothing shown
        // Left out, this is an invalid QSize, and the picture is expected at its own size.
        QSize box = {}; // the preview's size the picture is scaled to fit
    };
    // The order matters: a good picture follows the bad ones to show that the decoder still works
    // after them. 1600 x 900 in a box of 320 x 320 shrinks by 320 / 1600 = 0.2 to 320 x 180, while
    // 160 x 90 already fits and is not enlarged.
    const Case cases[] = {
        {"a picture", pngBase64(filled(40, 30, Qt::red)), QSize(40, 30)},
        {"text that is no picture", QByteArray("bm90IGEgcGljdHVyZQ=="), QSize()},
        {"empty text", QByteArray(), QSize()},
        {"a picture wider than the limit", pngBase64(filled(9000, 1, Qt::blue)), QSize()},
        {"the next picture after a bad one", pngBase64(filled(20, 10, Qt::green)), QSize(20, 10)},
        {"a large picture, scaled to fit the preview", pngBase64(filled(1600, 900, Qt::blue)),
         QSize(320, 180), QSize(320, 320)},
        {"a picture that fits already", pngBase64(filled(160, 90, Qt::blue)), QSize(160, 90),
         QSize(160, 160)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        decoded.clear();
        // Even bad or empty text is accepted here; that it is no picture shows only later, by the
        // missing signal.
        ASSERT_TRUE(decoder.offer(c.text, c.box));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !decoder.busy(); }, 20000));
        if (c.shown.isValid()) {
            ASSERT_EQ(decoded.count(), 1);
            EXPECT_EQ(decoded.at(0).at(0).value<QImage>().size(), c.shown);
        } else {
            EXPECT_EQ(decoded.count(), 0);
        }
    }

    // One at a time: a picture offered while another is in work is dropped.
    ASSERT_TRUE(decoder.offer(pngBase64(filled(2000, 2000, Qt::red))));
    // Nothing waits between the two offers, so the large picture is still in work when the small
    // one comes.
    EXPECT_FALSE(decoder.offer(pngBase64(filled(5, 5, Qt::red))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !decoder.busy(); }, 20000));
    // Switching the preview off drops the picture in work.
    decoded.clear();
    ASSERT_TRUE(decoder.offer(pngBase64(filled(8, 8, Qt::red))));
    decoder.setEnabled(false);
    // No signal can be waited for here, so the event loop runs for a fixed time in which a late
    // picture would be delivered and counted.
    QTest::qWait(200);
    EXPECT_EQ(decoded.count(), 0);

    // The picture itself is valid: the eight-byte PNG signature alone needs more than 10 base64
    // characters, so the length limit of 10 refuses it.
    EXPECT_TRUE(panel::decodePreviewPicture(pngBase64(filled(10, 10, Qt::red)), 10, 8192).isNull())
        << "text over the length limit";
}

TEST(PreviewPlacement, MirrorAndFlipKeepTheEightPixelBorder)
{
    // Eight pixels off every side: 16 + 8 = 24, 300 - 16 = 284 and 200 - 16 = 184. Mirror and flip
    // are passed on and must not move the rectangle.
    const QRect frame(16, 16, 300, 200);
    for (bool mirror : {false, true}) {
        for (bool flip : {false, true}) {
            const panel::PreviewPlacement p = panel::previewPlacement(frame, mirror, flip);
            EXPECT_EQ(p.rect, QRect(24, 24, 284, 184));
            EXPECT_EQ(p.mirrored, mirror);
            EXPECT_EQ(p.flipped, flip);
        }
    }
}

TEST(PreviewView, DrawsThePictureMirroredAndFlippedInPlace)
{
    // Left half red, right half blue; the top row green.
    QImage picture = filled(200, 100, Qt::red);
    {
        QPainter p(&picture);
        p.fillRect(100, 0, 100, 100, Qt::blue);
        // Drawn last, so the green row covers both halves. The block then ends the painter before
        // the view gets the picture.
        p.fillRect(0, 0, 200, 10, Qt::green);
    }
    panel::PreviewView view;
    // The view is as large as the picture, so the points checked below are the picture's own
    // coordinates.
    view.resize(200, 100);
    view.setPicture(picture);
    const auto shot = [&view] { return view.grab().toImage(); };
    const auto at = [](const QImage &image, int x, int y) { return image.pixelColor(x, y); };

    QImage plain = shot();
    EXPECT_EQ(at(plain, 20, 50), QColor(Qt::red));
    EXPECT_EQ(at(plain, 180, 50), QColor(Qt::blue));
    EXPECT_EQ(at(plain, 50, 3), QColor(Qt::green));

    // Mirroring takes x = 20 from column 179, which is blue. Flipping moves the green rows 0 to 9
    // to 90 to 99, so y = 96 is green and y = 3 no longer is.
    view.setPlacement(true, true);
    QImage both = shot();
    EXPECT_EQ(at(both, 20, 50), QColor(Qt::blue));
    EXPECT_EQ(at(both, 180, 50), QColor(Qt::red));
    EXPECT_EQ(at(both, 50, 96), QColor(Qt::green));
    EXPECT_NE(at(both, 50, 3), QColor(Qt::green));
}

class EngineWindowCapture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_server = testsupport::Xvfb::start({"800x600x24"}); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        if (!s_server)
            GTEST_SKIP() << "Xvfb is not installed";
        if (QStandardPaths::findExecutable("xterm").isEmpty())
            GTEST_SKIP() << "xterm is not installed";
    }
    void TearDown() override
    {
        // The server outlives each test, so a window left open here could be found by the next
        // test, which first expects none.
        for (QProcess *window : windows) {
            window->kill();
            window->waitForFinished(10000);
            delete window;
        }
    }

    // A foreign program's window with this class and title, red, waited for.
    void open(const QString &className, const QString &title, const QString &geometry)
    {
        auto *window = new QProcess;
        // Listed before it starts, so TearDown also ends and deletes a process whose start or
        // window wait failed.
        windows << window;
        // Red text on red keeps the whole text area one colour for the pixel counts, and sleep
        // keeps the window open during the test.
        window->start("xterm",
                      {"-class", className, "-T", title, "-bg", "red", "-fg", "red", "-geometry",
                       geometry, "-e", "sleep", "600"});
        ASSERT_TRUE(window->waitForStarted(10000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Finding the window is not enough: it must also give a picture, or a capture
                // right after this could fail.
                const tessaris::X11Window found = FindWindowByClassTitle(className, title);
                return found != 0 && !CaptureWindowClient(found).isNull();
            },
            20000));
    }

    static std::unique_ptr<testsupport::Xvfb> s_server;
    QList<QProcess *> windows;
};

std::unique_ptr<testsupport::Xvfb> EngineWindowCapture::s_server;

TEST_F(EngineWindowCapture, FindsOnlyTheWindowWithBothClassAndTitleAndCapturesIt)
{
    // Two near misses: the right class with a longer title, then the right title with another
    // class. A match on the start of the title or on one property alone would capture one of them.
    open("FMTQNEngine", "Quillon Engine 2", "20x5+0+0");
    open("XTerm", "Quillon Engine", "20x5+0+200");
    const QImage before = filled(3, 3, Qt::white);
    QImage target = before;
    EXPECT_FALSE(TProYardimci::EngineEkranYakala(target, true));
    EXPECT_EQ(target, before) << "a failed capture keeps the last picture";

    open("FMTQNEngine", "Quillon Engine", "40x10+300+300");
    ASSERT_TRUE(TProYardimci::EngineEkranYakala(target, false));
    // xterm takes its size in character cells, so the pixel size depends on the font and only
    // lower bounds are checked.
    EXPECT_GT(target.width(), 100);
    EXPECT_GT(target.height(), 50);
    EXPECT_GT(countNear(target, Qt::red), target.width() * target.height() * 9 / 10);
}

TEST_F(EngineWindowCapture, TheCaptureThreadHandsOverTheScaledPictureAndNothingOnAFailure)
{
    panel::PreviewCapture capture;
    QSignalSpy captured(&capture, &panel::PreviewCapture::captured);

    // No engine window: the capture ends without a picture.
    ASSERT_TRUE(capture.request(QSize(100, 100), false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !capture.busy(); }, 20000));
    EXPECT_EQ(captured.count(), 0);

    open("FMTQNEngine", "Quillon Engine", "40x10+300+300");
    ASSERT_TRUE(capture.request(QSize(100, 100), false));
    EXPECT_FALSE(capture.request(QSize(100, 100), false)) << "one capture at a time";
    ASSERT_TRUE(captured.wait(20000));
    const QImage picture = captured.first().first().value<QImage>();
    // The window is wider than high: fitted into the box, its width fills it.
    EXPECT_EQ(picture.width(), 100);
    EXPECT_LT(picture.height(), 100);
    EXPECT_GT(countNear(picture, Qt::red), picture.width() * picture.height() * 9 / 10);
    // No further wait: once the picture has been handed over, the capture must already be ready
    // for the next request.
    EXPECT_FALSE(capture.busy());
}
