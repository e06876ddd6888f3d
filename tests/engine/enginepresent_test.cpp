/*
 * Runs the engine program once for each way its window can come to be drawn and checks what its
 * log says about the choice. One virtual X server serves all the cases, while each case has its
 * own folder, port, instance name and channel, so that neither engines nor logs mix. A case writes
 * the settings, builds the environment, waits until the log tells of the window, ends the engine
 * and only then judges the whole log.
 */
#include <support/tempdir.h>
#include <support/xvfb.h>

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Joins the log files found at any depth under the cache folder. A file that cannot be opened is
// skipped and no file gives an empty text, so this can be polled before the engine has written
// anything.
QString LogText(const testsupport::TempDir &dir)
{
    QString text;
    QDirIterator it(dir.filePath(QStringLiteral("cache")), {QStringLiteral("*.log")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

} // namespace

// The engine program draws its window through OpenGL where a context can be made on graphics
// hardware (Mesa's software renderer only when asked for); elsewhere it says why in one log line
// and the raster painter draws the window.
TEST(EnginePresentation, OneLogLineWhenTheWindowIsDrawnWithoutOpenGl)
{
    const auto x = testsupport::Xvfb::start({QStringLiteral("1280x720x24")});
    ASSERT_TRUE(x) << "Xvfb did not start";
    struct Case
    {
        const char *what;
        const char *platform;
        bool noGlx;
        bool softwareAccepted;
        const char *reason; // nullptr: drawn through OpenGL, no line
    };
    // Each reason is matched as the start of the message: "OpenGL renders in software (" leaves
    // open what follows the bracket.
    const Case cases[] = {
        {"offscreen", "offscreen", false, true,
         "the platform offscreen draws no window through OpenGL"},
        {"X without OpenGL", "xcb", true, true, "no OpenGL context can be made"},
        {"X with Mesa's software renderer", "xcb", false, false, "OpenGL renders in software ("},
        {"X with Mesa's software renderer accepted", "xcb", false, true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        // Port 0 lets the system pick a free port; the probe must be closed before the engine
        // starts, or it would still hold that port.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        dir.write(QStringLiteral("data/QN Engine Settings.ini"),
                  QStringLiteral("[Prompt]\r\nLogging=1\r\nHighPerformance=0\r\n[Network]\r\n"
                                 "NetPort=%1\r\n")
                      .arg(port)
                      .toUtf8());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QLatin1String(c.platform));
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(x->display()));
        // The environment is inherited, so the unset case removes the variable: a value from the
        // caller's shell would otherwise change what is tested.
        if (c.noGlx)
            env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
        else
            env.remove(QStringLiteral("QT_XCB_GL_INTEGRATION"));
        if (c.softwareAccepted)
            env.insert(QStringLiteral("QUILLON_ENGINE_SOFTWARE_GL"), QStringLiteral("1"));
        else
            env.remove(QStringLiteral("QUILLON_ENGINE_SOFTWARE_GL"));
        env.insert(QStringLiteral("QUILLON_DATA_DIR"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("QUILLON_ENGINE_INSTANCE"),
                   QUuid::createUuid().toString(QUuid::WithoutBraces));
        env.insert(QStringLiteral("QUILLON_STUDIO_CHANNEL"),
                   QUuid::createUuid().toString(QUuid::WithoutBraces));
        // With leak detection on, an engine built with AddressSanitizer could exit with a nonzero
        // code for leaks and fail the exit code check below.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        QProcess engine;
        engine.setProcessEnvironment(env);
        engine.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        engine.start(QStringLiteral(ENGINE_PROGRAM), {});
        ASSERT_TRUE(engine.waitForStarted(10000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return LogText(dir).contains(QLatin1String("Engine Show")); }, 60000));
        engine.terminate();
        ASSERT_TRUE(engine.waitForFinished(30000));
        EXPECT_EQ(engine.exitCode(), 0);
        // Read again after the exit, so that a line repeated while closing is counted too.
        const QString log = LogText(dir);
        if (c.reason == nullptr) {
            EXPECT_FALSE(log.contains(QLatin1String("Engine display:"))) << log.toStdString();
        } else {
            EXPECT_EQ(log.count(QLatin1String("Engine display:")), 1) << log.toStdString();
            EXPECT_TRUE(log.contains(QStringLiteral("Engine display: ") + QLatin1String(c.reason)))
                << log.toStdString();
            EXPECT_TRUE(log.contains(QLatin1String("; the window is drawn by the raster painter")))
                << log.toStdString();
        }
    }
}
