#include <studio/link/TIstemciYonetim.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kWaitMs = 20000;

struct Frame
{
    QString komut, param, mesaj;
};

// An engine made of the protocol's bytes: a loopback server the test writes to directly.
class FakeEngineTest : public ::testing::Test
{
protected:
    FakeEngineTest()
    {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&client, &TIstemciYonetim::OnMesajGeldi,
                         [this](const QString &k, const QString &p, const QByteArray &m) {
                             frames.append({k, p, QString::fromUtf8(m)});
                         });
    }

    // Connects the client and takes the engine's side of the connection.
    void Connect()
    {
        QSignalSpy connected(&client, &TIstemciYonetim::OnBaglandi);
        ASSERT_TRUE(client.Baglan(QStringLiteral("127.0.0.1"), server.serverPort()));
        EXPECT_EQ(connected.count(), 1);
        ASSERT_TRUE(server.waitForNewConnection(kWaitMs));
        engine.reset(server.nextPendingConnection());
        ASSERT_TRUE(engine);
    }

    void Send(const QByteArray &bytes)
    {
        engine->write(bytes);
        ASSERT_TRUE(engine->waitForBytesWritten(kWaitMs));
    }

    // Sends the bytes one at a time, each handled by the client before the next is sent.
    void SendByteByByte(const QByteArray &bytes)
    {
        for (const char byte : bytes) {
            const qsizetype before = client.MesajHavuz().size();
            const qsizetype framesBefore = frames.size();
            Send(QByteArray(1, byte));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return client.MesajHavuz().size() != before || frames.size() != framesBefore;
                },
                kWaitMs));
        }
    }

    // The next command line the engine receives.
    QByteArray ReadLine()
    {
        (void)QTest::qWaitFor([&] { return engine->canReadLine(); }, kWaitMs);
        return engine->readLine();
    }

    QTcpServer server;
    TIstemciYonetim client;
    std::unique_ptr<QTcpSocket> engine;
    QList<Frame> frames;
};

const QByteArray kStatus
    = "<quillon komut=\"DURUM\" param=\"BILGI\"><QUILLON>\r<DURUM PrompterHiz=\"4\" "
      "PrompterKonumOran=\"10\" PrompterAktifHaber=\"s1\" YayinCerceveYuk=\"1080\" "
      "YayinKayanYuk=\"9000\" YayinKayanKonum=\"900\" /><KUMANDAUSB Ad=\"P\xC3\xA9\x64\x61l "
      "\xE2\x82\xAC\" />\r</QUILLON></quillon>\r\n";

} // namespace

TEST_F(FakeEngineTest, FramesSplitAtEveryByteArriveWholeAndInOrder)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    const QByteArray speed = "<quillon komut=\"HIZ\" param=\"\"><DURUM Hiz=\"-2\" /></quillon>\r\n";
    ASSERT_NO_FATAL_FAILURE(SendByteByByte(kStatus + speed));
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0].komut, u"DURUM");
    EXPECT_EQ(frames[0].param, u"BILGI");
    EXPECT_TRUE(frames[0].mesaj.contains(QStringLiteral("P\u00E9dal \u20AC")));
    EXPECT_TRUE(frames[0].mesaj.endsWith(QLatin1String("</QUILLON>"))); // not cut at upper case
    EXPECT_EQ(frames[1].komut, u"HIZ");
    EXPECT_EQ(frames[1].mesaj, u"<DURUM Hiz=\"-2\" />");
}

TEST_F(FakeEngineTest, TwoFramesInOneReadAndBase64WrappedAt76)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    QByteArray base64 = QByteArray("<h1>Story</h1><p>").append(QByteArray(200, 'x')).toBase64();
    QByteArray wrapped;
    for (qsizetype at = 0; at < base64.size(); at += 76)
        wrapped += base64.mid(at, 76) + "\r\n";
    Send(kStatus + "<quillon komut=\"ICERIK\" param=\"YAZI\">" + wrapped + "</quillon>\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.size() == 2; }, kWaitMs));
    EXPECT_EQ(frames[0].komut, u"DURUM");
    EXPECT_EQ(frames[1].komut, u"ICERIK");
    EXPECT_EQ(QByteArray::fromBase64(frames[1].mesaj.toLatin1()),
              QByteArray("<h1>Story</h1><p>").append(QByteArray(200, 'x')));
}

TEST_F(FakeEngineTest, AReconnectAfterADropMidFrameStartsClean)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    QSignalSpy lost(&client, &TIstemciYonetim::OnBaglantiKesildi);
    Send("<quillon komut=\"ICERIK\" param=\"YAZI\">PGgxPkhhbGY");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client.MesajHavuz().isEmpty(); }, kWaitMs));
    engine->disconnectFromHost();
    ASSERT_TRUE(lost.wait(kWaitMs));
    EXPECT_FALSE(client.Bagli());
    EXPECT_TRUE(client.MesajHavuz().isEmpty());

    ASSERT_NO_FATAL_FAILURE(Connect());
    Send(kStatus);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.size() == 1; }, kWaitMs));
    EXPECT_EQ(frames[0].komut, u"DURUM");
    EXPECT_TRUE(frames[0].mesaj.startsWith(QLatin1String("<QUILLON>")));
}

TEST_F(FakeEngineTest, CommandLinesAreOneLineEach)
{
    EXPECT_FALSE(client.KomutGonder(QStringLiteral("DURUM"), QStringLiteral("BILGI"), QString()));
    ASSERT_NO_FATAL_FAILURE(Connect());
    EXPECT_TRUE(client.KomutGonder(QStringLiteral("DURUM"), QStringLiteral("BILGI"), QString()));
    EXPECT_EQ(ReadLine(), "DURUM BILGI \r\n");
    // A multi-line spot text stays one command: its line breaks become blanks.
    EXPECT_TRUE(client.KomutGonder(QStringLiteral("SPOT"), QStringLiteral("YAZI"),
                                   QStringLiteral("G\u00FCnayd\u0131n\r\nPROMPT BASLAT \nx")));
    EXPECT_EQ(ReadLine(),
              QStringLiteral("SPOT YAZI G\u00FCnayd\u0131n  PROMPT BASLAT  x\r\n").toUtf8());
    EXPECT_TRUE(
        client.KomutGonder(QStringLiteral("PROMPT"), QStringLiteral("HIZ"), QStringLiteral("5")));
    EXPECT_EQ(ReadLine(), "PROMPT HIZ 5\r\n");
}

TEST_F(FakeEngineTest, AFailedConnectReportsFalse)
{
    const quint16 port = server.serverPort();
    server.close(); // nobody listens there now
    EXPECT_FALSE(client.Baglan(QStringLiteral("127.0.0.1"), port));
    EXPECT_FALSE(client.Bagli());
    EXPECT_FALSE(client.KomutGonder(QStringLiteral("DURUM"), QStringLiteral("BILGI"), QString()));
}
