#include "studioclient.h"

#include <common/TProYardimci_Goruntu.h>
#include <tessaris/localipc.h>

#include <support/tempdir.h>

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

QString Unique(const char *prefix)
{
    return QLatin1String(prefix) + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

int FreePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::Any, 0))
        return 0;
    return probe.serverPort();
}

// Two engines of one user, each an offscreen process with its own data folder and channels.
class EngineProcessTest : public ::testing::Test
{
protected:
    EngineProcessTest()
    {
        dir.write(QStringLiteral("data/QN Engine Settings.ini"),
                  QStringLiteral("[Prompt]\r\nLogging=1\r\nHighPerformance=0\r\n[Network]\r\n"
                                 "NetPort=%1\r\n")
                      .arg(port)
                      .toUtf8());
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUILLON_DATA_DIR"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("QUILLON_ENGINE_INSTANCE"), instance);
        env.insert(QStringLiteral("QUILLON_STUDIO_CHANNEL"), channel);
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    }

    void Start(QProcess &engine)
    {
        engine.setProcessEnvironment(env);
        engine.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        engine.start(QStringLiteral(ENGINE_PROGRAM), {});
        ASSERT_TRUE(engine.waitForStarted(10000));
    }

    QString Log() const
    {
        QString text;
        QDirIterator it(dir.filePath(QStringLiteral("cache")), {QStringLiteral("*.log")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }

    int port = FreePort();
    testsupport::TempDir dir;
    QString instance = Unique("QuillonEngineTest_");
    QString channel = Unique("QuillonStudioTest_");
    QProcessEnvironment env;
};

QList<int> Notices(const QSignalSpy &spy)
{
    QList<int> notices;
    for (const QList<QVariant> &args : spy)
        notices << args.at(0).toInt();
    return notices;
}

} // namespace

TEST_F(EngineProcessTest, SecondEngineBringsTheFirstForwardAndEnds)
{
    tessaris::StudioChannel studio;
    ASSERT_TRUE(studio.listen(channel));
    QSignalSpy notices(&studio, &tessaris::StudioChannel::noticeReceived);

    QProcess first;
    Start(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.count() >= 2; }, 30000));
    EXPECT_EQ(Notices(notices), (QList<int> {20, 10}));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Log().contains(QLatin1String("Engine Show")); }, 30000));

    QProcess second;
    Start(second);
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Log().contains(QLatin1String("Engine Activate")); }, 30000));
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate(); // closes the window as the user would
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.count() >= 3; }, 30000));
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(Notices(notices), (QList<int> {20, 10, 11}));

    const QString log = Log();
    EXPECT_LT(log.indexOf(QLatin1String("Engine Create")),
              log.indexOf(QLatin1String("Engine Create: Server Socket")));
    EXPECT_LT(log.indexOf(QLatin1String("Engine Close")),
              log.indexOf(QLatin1String("Engine Closed")));
    EXPECT_EQ(log.count(QLatin1String("Engine Create\r\n")), 1); // the second made no window
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("data/QN Engine Settings.ini"))));
}

TEST_F(EngineProcessTest, NoListeningNoticeWhenThePortIsTaken)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    dir.write(QStringLiteral("data/QN Engine Settings.ini"),
              QStringLiteral("[Network]\r\nNetPort=%1\r\n").arg(taken.serverPort()).toUtf8());
    tessaris::StudioChannel studio;
    ASSERT_TRUE(studio.listen(channel));
    QSignalSpy notices(&studio, &tessaris::StudioChannel::noticeReceived);

    QProcess engine;
    Start(engine);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.count() >= 1; }, 30000));
    engine.terminate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.count() >= 2; }, 30000));
    ASSERT_TRUE(engine.waitForFinished(30000));
    EXPECT_EQ(Notices(notices), (QList<int> {10, 11}));
}

// The real engine, headless, driven by a studio on its configured port.
TEST_F(EngineProcessTest, AStudioDrivesTheHeadlessEngineOverItsPort)
{
    tessaris::StudioChannel channelToStudio;
    ASSERT_TRUE(channelToStudio.listen(channel));
    QSignalSpy notices(&channelToStudio, &tessaris::StudioChannel::noticeReceived);
    QProcess engine;
    Start(engine);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.count() >= 1; }, 30000));
    ASSERT_EQ(Notices(notices).first(), 20);

    studioclient::Studio studio {quint16(port)};
    ASSERT_TRUE(studio.connected());
    studio.send("ICERIK YAZI " + studioclient::Script());
    studio.send("ICERIK STIL " + QByteArray("p, h1 { font-size:60px; }").toBase64());
    studio.send("ICERIK UYGULA ");
    studio.send("GORUNUM ZEMINRENK " + QByteArray::number(0xFF336699u));
    studio.send("PROMPT HIZ 15");
    studio.send("PROMPT BASLAT ");
    studioclient::Status moving;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            moving = studio.status();
            return moving.offset > 2 * 1080 && moving.story != "story000000xxxxxx";
        },
        30000));
    EXPECT_EQ(moving.speed, 15);
    EXPECT_TRUE(moving.story.startsWith(QLatin1String("story"))) << moving.story.toStdString();

    studio.send("YAYIN GORUNTU 25");
    const QImage picture = TProYardimci::GoruntuKodCoz(studio.frame("YAYIN", "GORUNTU"));
    EXPECT_EQ(picture.size(), QSize(480, 270));

    engine.terminate();
    ASSERT_TRUE(engine.waitForFinished(30000));
    EXPECT_EQ(engine.exitCode(), 0);
}
