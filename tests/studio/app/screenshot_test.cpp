// The main window on a real X server at a common size and at its smallest, looked at through
// OCR and checked for controls cut off by the window's edge.

#include <support/ocr.h>
#include <support/processes.h>
#include <support/tempdir.h>
#include <support/xvfb.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Shot
{
    QString output; // what the peer printed
    QString statusOcr; // the status bar's text, read from the screen's bottom strip
    QString engineOcr; // the engine controls' text, read from the right column
    QImage picture;
};

// Language: the code of the language file the studio starts in ("TR"), empty for English.
Shot TakeShot(const QString &screen, const testsupport::TempDir &dir, const QString &name,
              const QString &language = {})
{
    Shot shot;
    auto x = testsupport::Xvfb::start({screen});
    if (!x)
        return shot;
    if (!language.isEmpty()) {
        // The language as the settings window stores it.
        QDir().mkpath(dir.filePath(QStringLiteral("data")));
        QFile global(dir.filePath(QStringLiteral("data/QN Global Settings.ini")));
        if (!global.open(QIODevice::WriteOnly)
            || global.write("[Global]\r\nLanguage=" + language.toLatin1() + "\r\n") < 0)
            return shot;
    }
    QProcess peer;
    const QProcessEnvironment env = testsupport::programEnvironment(
        QStringLiteral("xcb"), dir.filePath(QStringLiteral("data")),
        dir.filePath(QStringLiteral("cache")), x->display());
    peer.setProcessEnvironment(env);
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString file = dir.filePath(name);
    peer.start(QStringLiteral(DISPLAY_PEER), {file, QStringLiteral(PROGRAM_DIR)});
    if (!peer.waitForFinished(60000) || peer.exitCode() != 0)
        return shot;
    shot.output = QString::fromUtf8(peer.readAllStandardOutput());
    shot.picture.load(file);
    // Kept for a person to look at when asked for.
    if (const QString keep = qEnvironmentVariable("QUILLON_SCREENSHOT_DIR"); !keep.isEmpty())
        QFile::copy(file, QDir(keep).filePath(name));
    // Light text on the dark status bar: the strip is cut out, enlarged and inverted so that
    // OCR reads it as dark on light.
    QImage strip = shot.picture.copy(0, shot.picture.height() - 26, shot.picture.width(), 26);
    strip = strip.scaled(strip.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    strip.invertPixels();
    const QString stripFile = dir.filePath(QStringLiteral("status-") + name);
    if (strip.save(stripFile))
        shot.statusOcr = testsupport::readText(stripFile);
    // The right column on its own (its width as the peer measured it, else the right half),
    // enlarged.
    const QRegularExpression columns(QStringLiteral("columns \\d+ \\d+ (\\d+)"));
    const QRegularExpressionMatch right = columns.match(shot.output);
    const int left = right.hasMatch()
        ? std::max(0, shot.picture.width() - right.captured(1).toInt() - 4)
        : shot.picture.width() / 2;
    QImage column
        = shot.picture.copy(left, 0, shot.picture.width() - left, shot.picture.height() - 26);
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
        EXPECT_FALSE(shot.output.contains(QLatin1String("hidden "))) << shot.output.toStdString();
        // What a person reads on it: the engine controls and the connection state.
        EXPECT_TRUE(shot.engineOcr.contains(QLatin1String("Update")))
            << shot.engineOcr.toStdString();
        EXPECT_TRUE(shot.engineOcr.contains(QLatin1String("Connect")))
            << shot.engineOcr.toStdString();
        EXPECT_TRUE(shot.statusOcr.contains(QLatin1String("(Not connected)")))
            << shot.statusOcr.toStdString();
    }
}

namespace {

// A number the peer printed after Word ("preview 551x310": {551, 310}).
QList<int> Numbers(const QString &output, const QString &word)
{
    QList<int> numbers;
    for (const QString &line : output.split(u'\n')) {
        if (!line.startsWith(word + u' '))
            continue;
        for (const QString &part :
             line.mid(word.size() + 1)
                 .split(QRegularExpression(QStringLiteral("[ x]")), Qt::SkipEmptyParts))
            numbers << part.toInt();
    }
    return numbers;
}

} // namespace

// The common screen sizes, in English and in Turkish: every control of the editor's tool bars
// shows (a row that does not fit wraps), no caption is cut, the columns keep their limits and the
// preview frame is as high as its 16:9 picture needs at its width, within the column.
TEST(StudioScreenshot, CommonScreensInEnglishAndTurkish)
{
    const char *screens[] = {"1280x800x24", "1366x768x24", "1920x1080x24", "2560x1440x24"};
    for (const char *language : {"", "TR"}) {
        for (const char *screen : screens) {
            SCOPED_TRACE(std::string(screen) + " " + language);
            testsupport::TempDir dir;
            const Shot shot = TakeShot(
                QString::fromLatin1(screen), dir,
                QStringLiteral("studio-%1%2.png")
                    .arg(QLatin1String(screen),
                         *language ? QStringLiteral("-") + QLatin1String(language) : QString()),
                QLatin1String(language));
            ASSERT_FALSE(shot.picture.isNull()) << "no screenshot";
            const QString out = shot.output;
            EXPECT_FALSE(out.contains(QLatin1String("cut "))) << out.toStdString();
            EXPECT_FALSE(out.contains(QLatin1String("hidden "))) << out.toStdString();
            EXPECT_FALSE(out.contains(QLatin1String("clipped "))) << out.toStdString();
            const QList<int> columns = Numbers(out, QStringLiteral("columns"));
            ASSERT_EQ(columns.size(), 3) << out.toStdString();
            EXPECT_LE(columns[0], 600);
            EXPECT_GE(columns[2], 320);
            const QList<int> preview = Numbers(out, QStringLiteral("preview"));
            ASSERT_EQ(preview.size(), 2) << out.toStdString();
            // 16:9 inside an 8-pixel border: the picture fills the frame's width.
            EXPECT_NEAR(preview[1], (preview[0] - 16) * 9 / 16 + 16, 2) << out.toStdString();
            if (!*language) {
                // Read off the screen: the engine's big buttons whole.
                EXPECT_TRUE(shot.engineOcr.contains(QLatin1String("Send+Reset")))
                    << shot.engineOcr.toStdString();
                EXPECT_TRUE(shot.engineOcr.contains(QLatin1String("Update")))
                    << shot.engineOcr.toStdString();
            }
        }
    }
}
