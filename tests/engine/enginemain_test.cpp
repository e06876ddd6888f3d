#include "studioclient.h"

#include <common/TProYardimci_Goruntu.h>
#include <engine/commandserver.h>
#include <tessaris/localipc.h>

#include <support/ocr.h>
#include <support/processes.h>
#include <support/tempdir.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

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
        env = testsupport::programEnvironment(QStringLiteral("offscreen"),
                                              dir.filePath(QStringLiteral("data")),
                                              dir.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("QUILLON_ENGINE_INSTANCE"), instance);
        env.insert(QStringLiteral("QUILLON_STUDIO_CHANNEL"), channel);
    }

    void Start(QProcess &engine)
    {
        engine.setProcessEnvironment(env);
        engine.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        engine.start(QStringLiteral(ENGINE_PROGRAM), {});
        ASSERT_TRUE(engine.waitForStarted(10000));
    }

    // Starts the engine and connects a studio once it listens; null when either fails.
    std::unique_ptr<studioclient::Studio> StartAndConnect(QProcess &engine)
    {
        tessaris::StudioChannel channelToStudio;
        if (!channelToStudio.listen(channel))
            return {};
        QSignalSpy notices(&channelToStudio, &tessaris::StudioChannel::noticeReceived);
        engine.setProcessEnvironment(env);
        engine.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        engine.start(QStringLiteral(ENGINE_PROGRAM), {});
        if (!engine.waitForStarted(10000)
            || !QTest::qWaitFor([&] { return notices.count() >= 1; }, 30000))
            return {};
        auto studio = std::make_unique<studioclient::Studio>(quint16(port));
        return studio->connected() ? std::move(studio) : nullptr;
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

    int port = testsupport::freeLoopbackPort();
    testsupport::TempDir dir;
    QString instance = testsupport::uniqueName("QuillonEngineTest_");
    QString channel = testsupport::uniqueName("QuillonStudioTest_");
    QProcessEnvironment env;
};

// The words tesseract reads in a picture as one block of text, one space between them.
QString ReadWords(const QImage &picture)
{
    testsupport::TempDir dir;
    return testsupport::readText(picture, dir.filePath(QStringLiteral("picture.png")),
                                 {QStringLiteral("--psm"), QStringLiteral("6")})
        .simplified();
}

// Asks for the output picture at full size until the words read in it contain Expected (the
// pages are painted off the main thread: the first pictures may come before them); returns the
// words last read. Mirrored pictures are turned back before they are read when Flip is set.
QString ReadOutput(studioclient::Studio &studio, const QString &expected, bool flip = false)
{
    QString words;
    const QDeadlineTimer deadline(60000);
    for (;;) {
        studio.send("YAYIN GORUNTU 100");
        QImage picture = TProYardimci::GoruntuKodCoz(studio.frame("YAYIN", "GORUNTU"));
        if (flip)
            picture.mirror(true, false);
        words = ReadWords(picture);
        if (words.contains(expected) || deadline.hasExpired())
            break;
        QTest::qWait(500);
    }
    return words;
}

// Stories of large plain words, each taller than the frame.
QByteArray WordsScript()
{
    const QStringList words
        = {QStringLiteral("Morning news begins"), QStringLiteral("Markets open higher"),
           QStringLiteral("Trains run late"),     QStringLiteral("Schools close early"),
           QStringLiteral("Rivers keep rising"),  QStringLiteral("Weather turns colder")};
    QString html;
    for (qsizetype story = 0; story < words.size(); ++story) {
        html += QStringLiteral("<h1 id=\"story%1xxxxxxx\">Story %1</h1>").arg(story);
        for (int p = 0; p < 12; ++p)
            html += QStringLiteral("<p>%1</p>").arg(words[story]);
    }
    return html.toUtf8().toBase64();
}

const QByteArray kWordsStyle
    = QByteArray("body { font-family:'Liberation Sans'; font-size:120px; color:#ffffff } "
                 "h1 { font-size:120px; }")
          .toBase64();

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

// The log is off, as it is by default: a settings file the engine cannot write at close is
// still said, on stderr and in the log, and the earlier file is never cut short.
TEST_F(EngineProcessTest, AFailedSettingsSaveAtCloseIsNeverSilent)
{
    dir.write(QStringLiteral("data/QN Engine Settings.ini"),
              QStringLiteral("[Prompt]\r\nLogging=0\r\nHighPerformance=0\r\n[Network]\r\n"
                             "NetPort=%1\r\n")
                  .arg(port)
                  .toUtf8());
    tessaris::StudioChannel studio;
    ASSERT_TRUE(studio.listen(channel));
    QSignalSpy notices(&studio, &tessaris::StudioChannel::noticeReceived);
    QProcess engine;
    engine.setProcessEnvironment(env);
    engine.start(QStringLiteral(ENGINE_PROGRAM), {});
    ASSERT_TRUE(engine.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.count() >= 2; }, 30000));

    // A folder now stands where the settings file goes.
    const QString settings = dir.filePath(QStringLiteral("data/QN Engine Settings.ini"));
    ASSERT_TRUE(QFile::remove(settings));
    ASSERT_TRUE(QDir().mkpath(settings + QStringLiteral("/x")));
    engine.terminate();
    ASSERT_TRUE(engine.waitForFinished(30000));
    const QString said = QString::fromUtf8(engine.readAllStandardError());
    const QString line
        = QStringLiteral("Engine settings not saved: Cannot write the settings file ") + settings
        + QStringLiteral(": ");
    EXPECT_TRUE(said.contains(QStringLiteral("QuillonEngine: ") + line)) << said.toStdString();
    const QString log = Log();
    EXPECT_TRUE(log.contains(line)) << log.toStdString();
    EXPECT_FALSE(log.contains(QLatin1String("Engine Close"))); // the rest of the log stays off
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

// What the presenter sees, read back from the engine's output picture by OCR: the start text of a
// fresh engine, a script pushed by a studio, and the story a jump goes to.
TEST_F(EngineProcessTest, TheOutputPictureShowsTheScriptsWords)
{
    QProcess engine;
    std::unique_ptr<studioclient::Studio> connected = StartAndConnect(engine);
    ASSERT_TRUE(connected);
    studioclient::Studio &studio = *connected;

    EXPECT_TRUE(ReadOutput(studio, QStringLiteral("Quillon Studio")).contains("Quillon Studio"));

    studio.send("ICERIK YAZI " + WordsScript());
    studio.send("ICERIK STIL " + kWordsStyle);
    studio.send("ICERIK UYGULA ");
    const QString first = ReadOutput(studio, QStringLiteral("Morning news begins"));
    EXPECT_TRUE(first.contains("Morning news begins")) << first.toStdString();
    EXPECT_FALSE(first.contains("Weather")) << first.toStdString();

    studio.send("GIT BASLIK story5xxxxxxx");
    const QString jumped = ReadOutput(studio, QStringLiteral("Weather turns colder"));
    EXPECT_TRUE(jumped.contains("Weather turns colder")) << jumped.toStdString();
    EXPECT_FALSE(jumped.contains("Morning")) << jumped.toStdString();

    engine.terminate();
    ASSERT_TRUE(engine.waitForFinished(30000));
}

// A mirrored display mirrors the output picture: its words read only once it is turned back.
TEST_F(EngineProcessTest, AMirroredOutputReadsOnlyTurnedBack)
{
    dir.write(QStringLiteral("data/QN Engine Settings.ini"),
              QStringLiteral("[Prompt]\r\nHighPerformance=0\r\nDisplayMirror=1\r\n[Network]\r\n"
                             "NetPort=%1\r\n")
                  .arg(port)
                  .toUtf8());
    QProcess engine;
    std::unique_ptr<studioclient::Studio> connected = StartAndConnect(engine);
    ASSERT_TRUE(connected);
    studioclient::Studio &studio = *connected;
    studio.send("ICERIK YAZI " + WordsScript());
    studio.send("ICERIK STIL " + kWordsStyle);
    studio.send("ICERIK UYGULA ");

    const QString turned = ReadOutput(studio, QStringLiteral("Morning news begins"), true);
    EXPECT_TRUE(turned.contains("Morning news begins")) << turned.toStdString();
    studio.send("YAYIN GORUNTU 100");
    const QString asShown
        = ReadWords(TProYardimci::GoruntuKodCoz(studio.frame("YAYIN", "GORUNTU")));
    EXPECT_FALSE(asShown.contains("Morning")) << asShown.toStdString();

    engine.terminate();
    ASSERT_TRUE(engine.waitForFinished(30000));
}

// Relative font sizes inside headings (as word processors write them) under the studio's usual
// heading style: the engine reads them, stays up and shows their words.
TEST_F(EngineProcessTest, ShowsHeadingsHoldingRelativeFontSizes)
{
    QProcess engine;
    std::unique_ptr<studioclient::Studio> connected = StartAndConnect(engine);
    ASSERT_TRUE(connected);
    studioclient::Studio &studio = *connected;
    const QByteArray style
        = QByteArray("body { font-family:'Liberation Sans'; font-size:60px; color:#ffffff } "
                     "h1 { font-size: 100%; background-color: #FFFFFF; color: #000000; "
                     "padding: 20px 10px;}")
              .toBase64();
    for (const char *heading : {"h1", "h2"}) {
        SCOPED_TRACE(heading);
        const QString html
            = QStringLiteral("<html><body><%1 id=\"relativesize\">Alpha <big>Bravo</big> "
                             "<small>Charlie</small> <font size=4>Delta</font> "
                             "<font size=\"+1\">Echo</font> "
                             "<span style=\"font-size:x-large\">Kilo</span></%1>"
                             "<p>Lima</p></body></html>")
                  .arg(QLatin1String(heading));
        studio.send("ICERIK YAZI " + html.toUtf8().toBase64());
        studio.send("ICERIK STIL " + style);
        studio.send("ICERIK UYGULA ");
        const QString words = ReadOutput(studio, QStringLiteral("Lima"));
        for (const char *word : {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Kilo", "Lima"})
            EXPECT_TRUE(words.contains(QLatin1String(word), Qt::CaseInsensitive))
                << word << ": " << words.toStdString();
        ASSERT_EQ(engine.state(), QProcess::Running);
    }
    engine.terminate();
    ASSERT_TRUE(engine.waitForFinished(30000));
}

// A script nested a hundred thousand elements deep, and tables two thousand deep, as any client
// could send: the engine reads it in moments, stays up and shows the words around it.
TEST_F(EngineProcessTest, ShowsDeeplyNestedScripts)
{
    QProcess engine;
    std::unique_ptr<studioclient::Studio> connected = StartAndConnect(engine);
    ASSERT_TRUE(connected);
    studioclient::Studio &studio = *connected;
    const QString html = QStringLiteral("<html><body><p>Alpha</p>")
        + QStringLiteral("<div>").repeated(100000) + QStringLiteral("Bravo")
        + QStringLiteral("</div>").repeated(100000)
        + QStringLiteral("<table><tr><td>").repeated(2000) + QStringLiteral("Charlie")
        + QStringLiteral("</td></tr></table>").repeated(2000)
        + QStringLiteral("<p>Lima</p></body></html>");
    studio.send("ICERIK YAZI " + html.toUtf8().toBase64());
    studio.send("ICERIK STIL "
                + QByteArray("body { font-family:'Liberation Sans'; font-size:60px; "
                             "color:#ffffff }")
                      .toBase64());
    studio.send("ICERIK UYGULA ");
    const QString words = ReadOutput(studio, QStringLiteral("Lima"));
    for (const char *word : {"Alpha", "Bravo", "Charlie", "Lima"})
        EXPECT_TRUE(words.contains(QLatin1String(word), Qt::CaseInsensitive))
            << word << ": " << words.toStdString();
    ASSERT_EQ(engine.state(), QProcess::Running);
    engine.terminate();
    ASSERT_TRUE(engine.waitForFinished(30000));
}

namespace {

// A long script of lines of scattered letters: it takes minutes to scroll through at a low speed,
// and its pictures compress poorly, so that they are large.
QByteArray LongScript()
{
    QString html;
    quint32 seed = 12345;
    for (int story = 0; story < 20; ++story) {
        html += QStringLiteral("<h1 id=\"story%1xxxxxxx\">Story %1</h1>").arg(story, 4, 10, u'0');
        for (int p = 0; p < 60; ++p) {
            QString line;
            for (int c = 0; c < 160; ++c) {
                seed = seed * 1103515245u + 12345u;
                line += QChar(u'!' + (seed >> 16) % 90);
            }
            html += QStringLiteral("<p>") + line.toHtmlEscaped() + QStringLiteral("</p>");
        }
    }
    return html.toUtf8().toBase64();
}

// Whether the engine has closed or reset the connection, as the kernel of this side knows it
// (also when this side has stopped reading).
bool ClosedByPeer(const QTcpSocket &socket)
{
    const int fd = int(socket.socketDescriptor());
    if (fd < 0)
        return true;
    tcp_info info {};
    socklen_t size = sizeof info;
    return ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) == 0
        && (info.tcpi_state == TCP_CLOSE || info.tcpi_state == TCP_CLOSE_WAIT);
}

} // namespace

// One client floods the engine with picture requests, in one write, then one by one while it
// reads, then without reading; a studio polling the status meanwhile is answered every time and
// sees the text move on, and the flooding client is closed once it holds too much unsent.
TEST_F(EngineProcessTest, APictureFloodLeavesTheStatusAndTheMotionGoing)
{
    QProcess engine;
    std::unique_ptr<studioclient::Studio> studio = StartAndConnect(engine);
    ASSERT_TRUE(studio);
    studio->send("ICERIK YAZI " + LongScript());
    studio->send("ICERIK STIL "
                 + QByteArray("p, h1 { font-size:12px; color:#ffffff; }").toBase64());
    studio->send("ICERIK UYGULA ");
    studio->send("PROMPT HIZ 2");
    studio->send("PROMPT BASLAT ");
    int offset = studio->status().offset;
    // Every poll is answered; the text has moved on within a few of them.
    const auto movesOn = [&] {
        const int before = offset;
        return QTest::qWaitFor(
            [&] {
                offset = studio->status().offset;
                return offset > before;
            },
            studioclient::kWaitMs);
    };
    ASSERT_TRUE(movesOn());

    QTcpSocket flood;
    flood.setReadBufferSize(64 * 1024);
    flood.connectToHost(QHostAddress::LocalHost, quint16(port));
    ASSERT_TRUE(flood.waitForConnected(studioclient::kWaitMs));
    QByteArray received;
    const auto pictures = [&] {
        received += flood.readAll();
        return received.count("<quillon komut=\"YAYIN\" param=\"GORUNTU\">");
    };

    QElapsedTimer phase;
    phase.start();
    const auto report = [&](const char *what) {
        std::printf("%s: %lld ms, %lld pictures, %lld bytes\n", what,
                    static_cast<long long>(phase.restart()), static_cast<long long>(pictures()),
                    static_cast<long long>(received.size()));
    };

    // In one write: the first picture and the last request are answered, the others replaced.
    flood.write(QByteArray("YAYIN GORUNTU 100\r\n").repeated(100));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            EXPECT_TRUE(movesOn());
            return pictures() >= 2;
        },
        120000));
    EXPECT_TRUE(movesOn());
    EXPECT_LT(pictures(), 10);
    report("in one write");

    // Paced: a request at every poll, read as they come.
    for (int i = 0; i < 10; ++i) {
        flood.write("YAYIN GORUNTU 100\r\n");
        ASSERT_TRUE(movesOn()) << i;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictures() > 2; }, studioclient::kWaitMs));
    report("paced");

    // Without reading, a request every 10 ms: the pictures pile up unsent until the engine
    // closes the connection.
    flood.readAll();
    QTimer asking;
    QObject::connect(&asking, &QTimer::timeout, &flood,
                     [&flood] { flood.write("YAYIN GORUNTU 100\r\n"); });
    asking.start(10);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            EXPECT_TRUE(movesOn());
            return ClosedByPeer(flood);
        },
        300000));
    asking.stop();
    report("without reading");
    EXPECT_TRUE(movesOn());
    EXPECT_TRUE(Log().contains(QLatin1String("Client dropped, it does not take its replies")));

    engine.terminate();
    ASSERT_TRUE(engine.waitForFinished(30000));
}

// 200 studios polling together: each receives the status, and the bytes the engine sends grow
// with the number of studios, not with its square (every request used to go to every studio).
TEST_F(EngineProcessTest, TwoHundredPollingStudiosAllReceiveTheStatusInProportion)
{
    QProcess engine;
    std::unique_ptr<studioclient::Studio> first = StartAndConnect(engine);
    ASSERT_TRUE(first);
    constexpr int kStudios = 200;
    constexpr int kRounds = 6;
    std::vector<std::unique_ptr<QTcpSocket>> studios;
    for (int i = 0; i < kStudios; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, quint16(port));
        ASSERT_TRUE(socket->waitForConnected(studioclient::kWaitMs)) << i;
        studios.push_back(std::move(socket));
    }
    std::vector<qint64> frames(kStudios, 0);
    qint64 bytes = 0;
    std::vector<QByteArray> pending(kStudios);
    const auto readAll = [&] {
        for (int i = 0; i < kStudios; ++i) {
            QByteArray chunk = studios[size_t(i)]->readAll();
            bytes += chunk.size();
            pending[size_t(i)] += chunk;
            const qsizetype cut = pending[size_t(i)].lastIndexOf("</quillon>\r\n");
            if (cut >= 0) {
                frames[size_t(i)] += pending[size_t(i)].left(cut).count("</quillon>\r\n") + 1;
                pending[size_t(i)].remove(0, cut + 12);
            }
        }
    };
    QElapsedTimer elapsed;
    elapsed.start();
    for (int round = 1; round <= kRounds; ++round) {
        for (auto &studio : studios)
            studio->write("DURUM BILGI\r\n");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                readAll();
                return std::all_of(frames.begin(), frames.end(),
                                   [round](qint64 n) { return n >= round; });
            },
            60000))
            << round;
    }
    const qint64 ms = std::max<qint64>(elapsed.elapsed(), 1);
    readAll();
    const int interval = engine::ServerLimits {}.statusIntervalMs;
    const qint64 mostPerStudio = ms / interval + 1;
    for (int i = 0; i < kStudios; ++i) {
        EXPECT_GE(frames[size_t(i)], kRounds) << i;
        EXPECT_LE(frames[size_t(i)], mostPerStudio) << i;
    }
    // Each request answered to everyone would have been kStudios * kRounds frames per studio.
    EXPECT_LT(mostPerStudio, kStudios * kRounds);
    std::printf("%d studios, %d rounds in %lld ms: %lld bytes (%.0f per second, %lld frames at "
                "most per studio)\n",
                kStudios, kRounds, static_cast<long long>(ms), static_cast<long long>(bytes),
                bytes * 1000.0 / double(ms),
                static_cast<long long>(*std::max_element(frames.begin(), frames.end())));

    engine.terminate();
    ASSERT_TRUE(engine.waitForFinished(30000));
}
