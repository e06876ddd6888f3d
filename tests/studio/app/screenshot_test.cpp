// The main window on a real X server at a common size and at its smallest, looked at through
// OCR and checked for controls cut off by the window's edge.

#include <support/ocr.h>
#include <support/processes.h>
#include <support/tempdir.h>
#include <support/xvfb.h>

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct Shot
{
    QString output; // what the peer printed
    QString statusOcr; // the status bar's text, read from the screen's bottom strip
    QString engineOcr; // the engine controls' text, read from the right column
    QImage picture;
};

Shot TakeShot(const QString &screen, const testsupport::TempDir &dir, const QString &name)
{
    Shot shot;
    auto x = testsupport::Xvfb::start({screen});
    if (!x)
        return shot;
    QProcess peer;
    const QProcessEnvironment env = testsupport::programEnvironment(
        QStringLiteral("xcb"), dir.filePath(QStringLiteral("data")),
        dir.filePath(QStringLiteral("cache")), x->display());
    peer.setProcessEnvironment(env);
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString file = dir.filePath(name);
    peer.start(QStringLiteral(DISPLAY_PEER), {file});
    if (!peer.waitForFinished(60000) || peer.exitCode() != 0)
        return shot;
    shot.output = QString::fromUtf8(peer.readAllStandardOutput());
    shot.picture.load(file);
    // Light text on the dark status bar: the strip is cut out, enlarged and inverted so that
    // OCR reads it as dark on light.
    QImage strip = shot.picture.copy(0, shot.picture.height() - 26, shot.picture.width(), 26);
    strip = strip.scaled(strip.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    strip.invertPixels();
    const QString stripFile = dir.filePath(QStringLiteral("status-") + name);
    if (strip.save(stripFile))
        shot.statusOcr = testsupport::readText(stripFile);
    // The right half, where the right column lies, on its own, enlarged.
    const int half = shot.picture.width() / 2;
    QImage column
        = shot.picture.copy(half, 0, shot.picture.width() - half, shot.picture.height() - 26);
    column = column.scaled(column.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QString columnFile = dir.filePath(QStringLiteral("engine-") + name);
    // Buttons are scattered words, not lines of a page: read as sparse text.
    if (column.save(columnFile))
        shot.engineOcr
            = testsupport::readText(columnFile, {QStringLiteral("--psm"), QStringLiteral("11")});
    return shot;
}

} // namespace

TEST(StudioScreenshot, EveryControlIsVisibleAtCommonAndSmallestSizes)
{
    struct Case
    {
        const char *screen;
        const char *window;
    };
    const Case cases[] = {
        {"1280x800x24", "window 1280x800"},
        {"600x600x24", "window 600x600"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen);
        testsupport::TempDir dir;
        const Shot shot = TakeShot(QString::fromLatin1(c.screen), dir,
                                   QStringLiteral("studio-%1.png").arg(QLatin1String(c.screen)));
        ASSERT_FALSE(shot.picture.isNull()) << "no screenshot";
        EXPECT_TRUE(shot.output.startsWith(QLatin1String(c.window))) << shot.output.toStdString();
        EXPECT_FALSE(shot.output.contains(QLatin1String("cut "))) << shot.output.toStdString();
        // What a person reads on it: the engine controls and the connection state.
        EXPECT_TRUE(shot.engineOcr.contains(QLatin1String("Update")))
            << shot.engineOcr.toStdString();
        EXPECT_TRUE(shot.engineOcr.contains(QLatin1String("Connect")))
            << shot.engineOcr.toStdString();
        EXPECT_TRUE(shot.statusOcr.contains(QLatin1String("(Not connected)")))
            << shot.statusOcr.toStdString();
    }
}
