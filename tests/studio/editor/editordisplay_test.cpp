#include <support/ocr.h>
#include <support/processes.h>
#include <support/tempdir.h>
#include <support/xvfb.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QProcessEnvironment PeerEnvironment(const testsupport::Xvfb &x, const testsupport::TempDir &dir)
{
    return testsupport::programEnvironment(QStringLiteral("xcb"), dir.path(),
                                           dir.filePath(QStringLiteral("cache")), x.display());
}

// Runs the peer; its output, or empty when it failed.
QString RunPeer(const testsupport::Xvfb &x, const testsupport::TempDir &dir,
                const QStringList &args)
{
    QProcess peer;
    peer.setProcessEnvironment(PeerEnvironment(x, dir));
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral(EDITOR_PEER), args);
    if (!peer.waitForFinished(120000) || peer.exitCode() != 0)
        return {};
    return QString::fromUtf8(peer.readAllStandardOutput());
}

// xclip owning the X clipboard with one target, until the object goes.
class ClipboardOwner
{
public:
    ClipboardOwner(const testsupport::Xvfb &x, const testsupport::TempDir &dir, const QString &type,
                   const QByteArray &data)
    {
        m_xclip.setProcessEnvironment(PeerEnvironment(x, dir));
        m_xclip.start(QStringLiteral("xclip"),
                      {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                       QStringLiteral("clipboard"), QStringLiteral("-t"), type,
                       QStringLiteral("-i")});
        m_xclip.waitForStarted(10000);
        m_xclip.write(data);
        m_xclip.waitForBytesWritten(10000); // no event loop here writes it later
        m_xclip.closeWriteChannel();
        // Ready once the clipboard offers the type.
        for (int i = 0; i < 400 && !offers(x, dir, type); ++i)
            QThread::msleep(50);
    }
    ~ClipboardOwner()
    {
        m_xclip.kill();
        m_xclip.waitForFinished(10000);
    }

private:
    static bool offers(const testsupport::Xvfb &x, const testsupport::TempDir &dir,
                       const QString &type)
    {
        QProcess targets;
        targets.setProcessEnvironment(PeerEnvironment(x, dir));
        targets.start(QStringLiteral("xclip"),
                      {QStringLiteral("-o"), QStringLiteral("-selection"),
                       QStringLiteral("clipboard"), QStringLiteral("-t"),
                       QStringLiteral("TARGETS")});
        targets.waitForFinished(10000);
        return targets.readAllStandardOutput().split('\n').contains(type.toLatin1());
    }

    QProcess m_xclip;
};

} // namespace

TEST(EditorDisplay, PastesRealClipboardContentsInEveryMode)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed";
    const auto x = testsupport::Xvfb::start();
    if (!x)
        GTEST_SKIP() << "Xvfb is not available";
    testsupport::TempDir dir;

    struct Source
    {
        const char *type;
        QByteArray data;
    };
    const Source sources[] = {
        {"text/html", "<p><b>bold</b> <font color=\"#ff0000\">a&lt;b</font> &amp; c</p>"},
        {"text/rtf", "{\\rtf1\\ansi {\\b bold} a<b & c\\par}"},
        {"text/plain", "bold a<b & c"},
    };
    for (const Source &source : sources) {
        ClipboardOwner owner(*x, dir, QString::fromLatin1(source.type), source.data);
        for (const char *mode : {"normal", "orjinal", "temiz"}) {
            SCOPED_TRACE(std::string(source.type) + " " + mode);
            const QString out
                = RunPeer(*x, dir, {QStringLiteral("paste"), QString::fromLatin1(mode)});
            ASSERT_FALSE(out.isEmpty());
            const QString html = out.section(QStringLiteral("\n----\n"), 0, 0);
            // (The RTF reader ends its paragraph with a blank.)
            const QString text = out.section(QStringLiteral("\n----\n"), 1)
                                     .simplified()
                                     .replace(QStringLiteral(" ]"), QStringLiteral("]"));
            // What was copied shows as typed, in place of the selection, in every mode.
            EXPECT_EQ(text, QStringLiteral("[bold a<b & c]")) << html.toStdString();
            const bool bold = html.contains(QStringLiteral("font-weight:700"))
                || html.contains(QStringLiteral("<b>"));
            const bool plain = QByteArray(source.type) == "text/plain";
            // Plain text pastes bring no formatting; the other modes keep the bold.
            EXPECT_EQ(bold, !plain && QByteArray(mode) != "temiz") << html.toStdString();
            // Only the source format keeps the copied page's font colour (cleaning drops fonts).
            EXPECT_EQ(html.contains(QStringLiteral("#ff0000")),
                      QByteArray(source.type) == "text/html" && QByteArray(mode) == "orjinal")
                << html.toStdString();
        }
    }
}

TEST(EditorDisplay, ScreenshotsOfAStyledScriptAtHalfAndFullScale)
{
    const auto x = testsupport::Xvfb::start({QStringLiteral("1280x800x24")});
    if (!x)
        GTEST_SKIP() << "Xvfb is not available";
    testsupport::TempDir dir;
    const QString folder = qEnvironmentVariableIsSet("QUILLON_SHOT_DIR")
        ? qEnvironmentVariable("QUILLON_SHOT_DIR")
        : dir.path();
    const QString saved = RunPeer(*x, dir, {QStringLiteral("shot"), folder});
    ASSERT_TRUE(saved.startsWith(QStringLiteral("saved "))) << saved.toStdString();
    const int top = saved.section(u' ', 1).trimmed().toInt(); // the editor below its tool bars
    for (int zoom : {50, 100}) {
        SCOPED_TRACE(zoom);
        const QImage shot(folder + QStringLiteral("/shot%1.png").arg(zoom));
        ASSERT_FALSE(shot.isNull());
        // The X server shows what painting the window anew shows: the repaints after typing,
        // made partly from pictures of unchanged lines, left nothing stale. (Edge pixels may
        // differ by a few levels of rounding; the outer columns hold Qt's dashed focus frame.)
        const QImage screen(folder + QStringLiteral("/shot%1-screen.png").arg(zoom));
        ASSERT_EQ(screen.size(), shot.size());
        int stale = 0;
        for (int y = top; y < shot.height(); ++y)
            for (int x = 2; x < shot.width() - 2; ++x) {
                const QRgb a = shot.pixel(x, y);
                const QRgb b = screen.pixel(x, y);
                stale += std::abs(qRed(a) - qRed(b)) > 6 || std::abs(qGreen(a) - qGreen(b)) > 6
                    || std::abs(qBlue(a) - qBlue(b)) > 6;
            }
        EXPECT_EQ(stale, 0);
        // Most of the editor shows the chosen page colour (3F48CC) at either scale.
        int page = 0;
        const QRect editor(0, top, shot.width(), shot.height() - top);
        for (int y = editor.top(); y < editor.bottom(); y += 4)
            for (int x = editor.left(); x < editor.right(); x += 4)
                page += shot.pixel(x, y) == qRgb(0x3F, 0x48, 0xCC);
        EXPECT_GT(page * 16, editor.width() * editor.height() / 2);
    }
    // An independent reader finds the script's words, in order, at half scale (the light text on
    // the dark page is read from the inverted picture).
    const QString tesseract = QStandardPaths::findExecutable(QStringLiteral("tesseract"));
    if (tesseract.isEmpty())
        return;
    QImage inverted(folder + QStringLiteral("/shot50.png"));
    inverted.invertPixels();
    const QString negative = dir.filePath(QStringLiteral("negative50.png"));
    ASSERT_TRUE(inverted.copy(0, top, inverted.width(), inverted.height() - top).save(negative));
    const QString read = testsupport::readText(negative);
    qsizetype at = 0;
    for (const char *word :
         {"evening", "Harbour fire", "ANNA", "Fire crews", "Weather", "Sunny", "Windy"}) {
        const qsizetype found = read.indexOf(QString::fromLatin1(word), at);
        EXPECT_GE(found, at) << word << " not read in order in: " << read.toStdString();
        at = std::max(at, found);
    }
}
