// The first push after start, as a new user makes it: the studio program on its own X server with
// no engine running, Send+Reset clicked with the pointer (xdotool), and the engine the studio
// started shows the script, read from the engine's own picture by OCR, with no box on the screen.

#include "studiotestbed.h"

#include <support/ocr.h>
#include <support/processes.h>
#include <support/tempdir.h>
#include <support/xvfb.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace {

constexpr int kWaitMs = 60000;

// Runs a tool and gives what it printed; none when it failed.
std::optional<QString> ToolOutput(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(kWaitMs) || tool.exitStatus() != QProcess::NormalExit
        || tool.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The engine's output picture, asked for over its command port as a studio asks; null while
// the engine does not answer.
QImage EnginePicture(quint16 port)
{
    QTcpSocket link;
    link.connectToHost(QHostAddress::LocalHost, port);
    if (!link.waitForConnected(5000))
        return {};
    link.write("YAYIN GORUNTU 100\r\n");
    const QByteArray start = "<quillon komut=\"YAYIN\" param=\"GORUNTU\">";
    QByteArray bytes;
    for (QDeadlineTimer deadline(20000); !deadline.hasExpired();) {
        const qsizetype at = bytes.indexOf(start);
        const qsizetype end = at < 0 ? -1 : bytes.indexOf("</quillon>", at);
        if (end >= 0) {
            const qsizetype from = at + start.size();
            return QImage::fromData(QByteArray::fromBase64(bytes.mid(from, end - from)), "PNG");
        }
        if (!link.waitForReadyRead(int(deadline.remainingTime())))
            return {};
        bytes += link.readAll();
    }
    return {};
}

class FirstPush : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *tool : {"xwd", "xdotool", "tesseract"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        }
        if (!QFile::exists(QStringLiteral("/usr/bin/convert")))
            GTEST_SKIP() << "ImageMagick is not installed";
        x = testsupport::Xvfb::start({QStringLiteral("1280x800x24")});
        if (!x)
            GTEST_SKIP() << "Xvfb is not available";
    }

    void TearDown() override
    {
        if (studio.state() != QProcess::NotRunning) {
            studio.terminate();
            if (!studio.waitForFinished(kWaitMs))
                studio.kill();
        }
        // The engine the studio started, before its X server goes.
        const QByteArray engine = "QUILLON_ENGINE_INSTANCE=" + instance.toUtf8();
        for (const pid_t pid : testsupport::processesWith(engine))
            ::kill(pid, SIGTERM);
        (void)QTest::qWaitFor([&] { return testsupport::processesWith(engine).isEmpty(); },
                              kWaitMs);
    }

    testsupport::TempDir dir;
    std::unique_ptr<testsupport::Xvfb> x;
    QString instance = testsupport::uniqueName("QuillonEngineFirstPush_");
    QProcess studio;
};

} // namespace

TEST_F(FirstPush, SendAndResetStartsTheEngineAndItShowsTheScriptWithNoBox)
{
    const int port = testsupport::freeLoopbackPort();
    ASSERT_GT(port, 0);
    dir.write(
        QStringLiteral("data/QN Studio Settings.ini"),
        QStringLiteral("[Prompt]\r\nLogging=1\r\n[Engine]\r\nLocalPort=%1\r\n").arg(port).toUtf8());
    dir.write(QStringLiteral("data/QN Engine Settings.ini"),
              QStringLiteral("[Prompt]\r\nHighPerformance=0\r\n[Network]\r\nNetPort=%1\r\n")
                  .arg(port)
                  .toUtf8());
    const QString script = dir.write(QStringLiteral("Morning.quillon"),
                                     "\xEF\xBB\xBF<html><h1 id=\"abcdefabcdef\">Weather</h1>"
                                     "<p>Sunny morning over the harbour</p></html>");

    QProcessEnvironment env = testsupport::programEnvironment(
        QStringLiteral("xcb"), dir.filePath(QStringLiteral("data")),
        dir.filePath(QStringLiteral("cache")), x->display());
    env.insert(QStringLiteral("QUILLON_STUDIO_CHANNEL"),
               testsupport::uniqueName("QuillonStudioFirstPush_"));
    env.insert(QStringLiteral("QUILLON_ENGINE_INSTANCE"), instance);
    studio.setProcessEnvironment(env);
    studio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    studio.start(QStringLiteral(STUDIO_PROGRAM), {script});
    ASSERT_TRUE(studio.waitForStarted(kWaitMs));
    const QString pid = QString::number(studio.processId());

    // Send+Reset where a person sees it: read on the screen once the window is up and painted.
    QPoint button;
    for (const QDeadlineTimer deadline(kWaitMs); button.isNull() && !deadline.hasExpired();) {
        QTest::qWait(500);
        const QImage shot = testsupport::screenshot(dir.path(), QStringLiteral("studio"));
        if (!shot.isNull())
            button = testsupport::findWord(
                shot, QRect(shot.width() / 2, 0, shot.width() / 2, shot.height() / 3),
                QStringLiteral("Reset"), dir.filePath(QStringLiteral("words.png")));
    }
    ASSERT_FALSE(button.isNull()) << "Send+Reset is not on the screen";
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, quint16(port));
    EXPECT_FALSE(probe.waitForConnected(5000)) << "an engine listens before the push";
    EXPECT_TRUE(ToolOutput(QStringLiteral("xdotool"),
                           {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                            QString::number(button.x()), QString::number(button.y()),
                            QStringLiteral("click"), QStringLiteral("1")}));

    // The engine the studio started shows the script.
    QString text;
    const bool shown = QTest::qWaitFor(
        [&] {
            const QImage picture = EnginePicture(quint16(port));
            if (picture.isNull())
                return false;
            text = testsupport::readText(picture, dir.filePath(QStringLiteral("engine.png")));
            return text.contains(QLatin1String("Sunny morning over the"))
                && text.contains(QLatin1String("harbour"));
        },
        kWaitMs);
    EXPECT_TRUE(shown) << text.toStdString();

    // The studio shows its main window and nothing else: no "Can not connected!".
    const QStringList windows
        = ToolOutput(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--pid"), pid})
              .value_or(QString())
              .split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(windows.size(), 1) << windows.join(u' ').toStdString();
    EXPECT_FALSE(studiotest::ReadLogs(dir.filePath(QStringLiteral("cache")))
                     .contains(QLatin1String("Engine start failed")));
}
