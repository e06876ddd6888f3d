// The engine window with its command server, end to end: a studio connects on the configured
// port, pushes a script, sets the page colour, starts the text and follows it through the status
// frames; the picture it asks for is the output frame at the asked size.
#include <common/TProYardimci_Goruntu.h>
#include <engine/TAyarEngine.h>
#include <engine/TKayanBelgeYonetim.h>
#include <engine/TQNEngine.h>
#include <engine/commandserver.h>

#include <support/tempdir.h>

#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kFrameWidth = 800;
constexpr int kFrameHeight = 600;
constexpr int kWaitMs = 20000;

struct Status
{
    int speed = 0;
    int percent = 0;
    QString story;
    int blockHeight = 0;
    int offset = 0;
};

class Studio
{
public:
    explicit Studio(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_connected = m_socket.waitForConnected(kWaitMs);
    }
    bool connected() const { return m_connected; }

    void send(const QByteArray &line)
    {
        m_socket.write(line + "\r\n");
        m_socket.flush();
    }

    // The body of the next frame of group and sub-command, waiting for it.
    QByteArray frame(const QByteArray &komut, const QByteArray &param)
    {
        const QByteArray head = "<quillon komut=\"" + komut + "\" param=\"" + param + "\">";
        static const QByteArray kEnd = "</quillon>\r\n";
        (void)QTest::qWaitFor(
            [&] {
                m_received += m_socket.readAll();
                return m_received.contains(kEnd);
            },
            kWaitMs);
        const qsizetype end = m_received.indexOf(kEnd);
        if (end < 0)
            return {};
        const QByteArray whole = m_received.left(end);
        m_received.remove(0, end + kEnd.size());
        EXPECT_TRUE(whole.startsWith(head)) << whole.left(80).toStdString();
        return whole.mid(head.size());
    }

    // Asks for the status and reads the DURUM element of the answer.
    Status status()
    {
        send("DURUM BILGI");
        const QString body = QString::fromUtf8(frame("DURUM", "BILGI"));
        const auto value = [&body](const char *name) {
            const QRegularExpression pattern(QStringLiteral(" %1=\"([^\"]*)\"").arg(name));
            return pattern.match(body).captured(1);
        };
        return {value("PrompterHiz").toInt(), value("PrompterKonumOran").toInt(),
                value("PrompterAktifHaber"), value("YayinKayanYuk").toInt(),
                value("YayinKayanKonum").toInt()};
    }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
    bool m_connected = false;
};

QByteArray Script()
{
    QString html;
    for (int story = 0; story < 8; ++story) {
        html += QStringLiteral("<h1 id=\"story%1xxxxxx\" name=\"%1\">Story %1</h1>")
                    .arg(story, 6, 10, QLatin1Char('0'));
        for (int p = 0; p < 12; ++p)
            html += QStringLiteral("<p>Paragraph %1 of story %2, read on air.</p>")
                        .arg(p)
                        .arg(story);
    }
    return html.toUtf8().toBase64();
}

class EngineServerTest : public ::testing::Test
{
protected:
    EngineServerTest()
    {
        ayar.Program = TAyar::TProgram::Engine;
        ayar.DizinProgram = dir.path() + u'/';
        ayar.DizinCalisma = dir.path() + QStringLiteral("/data/");
        ayar.AyarDosyaEngine = ayar.DizinCalisma + QStringLiteral("QN Engine Settings.ini");
        ayar.YayinCerceveGenislik = kFrameWidth;
        ayar.YayinCerceveYukseklik = kFrameHeight;
        ayar.PromptHizCarpan = 4;
        ayar.NetPort = 0; // any free port
        TAyar::SetGlobal(&ayar);
    }

    testsupport::TempDir dir;
    TAyarEngine ayar;
};

} // namespace

TEST_F(EngineServerTest, AStudioPushesStartsAndFollowsTheText)
{
    TQNEngine window(ayar, {QUuid::createUuid().toString(QUuid::WithoutBraces)});
    window.show();
    ASSERT_TRUE(window.Sunucu()->serverPort() != 0);
    Studio studio(window.Sunucu()->serverPort());
    ASSERT_TRUE(studio.connected());

    studio.send("ICERIK YAZI " + Script());
    studio.send("ICERIK STIL " + QByteArray("p, h1 { font-size:40px; }").toBase64());
    studio.send("ICERIK UYGULA ");
    studio.send("GORUNUM ZEMINRENK " + QByteArray::number(0xFF204060u));
    const Status pushed = studio.status();
    EXPECT_EQ(pushed.offset, 0);
    EXPECT_EQ(pushed.story, "story000000xxxxxx");
    ASSERT_GT(pushed.blockHeight, 8 * kFrameHeight);
    EXPECT_EQ(window.ZeminRenk(), 0xFF204060u);

    studio.send("PROMPT HIZ 15");
    studio.send("PROMPT BASLAT ");
    Status moving;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            moving = studio.status();
            return moving.offset > 2 * kFrameHeight;
        },
        kWaitMs));
    EXPECT_EQ(moving.speed, 15);
    EXPECT_GT(moving.percent, 0);
    EXPECT_NE(moving.story, "story000000xxxxxx");

    studio.send("PROMPT DURDUR ");
    studio.send("GIT BASLIK story000005xxxxxx");
    const Status jumped = studio.status();
    EXPECT_EQ(jumped.speed, 0);
    EXPECT_EQ(jumped.story, "story000005xxxxxx");
    EXPECT_EQ(jumped.offset,
              int(std::nearbyint(window.KayanBelgeYonetim()->BaslikKonumBul(
                  QStringLiteral("story000005xxxxxx")))));

    // The output picture at half size, in the page colour where no text stands.
    studio.send("GIT KONUM 0");
    studio.send("YAYIN GORUNTU 50");
    const QImage picture = TProYardimci::GoruntuKodCoz(studio.frame("YAYIN", "GORUNTU"));
    EXPECT_EQ(picture.size(), QSize(kFrameWidth / 2, kFrameHeight / 2));
    EXPECT_EQ(picture.pixel(picture.width() - 2, 1), 0xFF204060u);
    EXPECT_EQ(studio.status().offset, 0);
}

TEST_F(EngineServerTest, ClosingTheWindowClosesTheStudiosConnections)
{
    TQNEngine window(ayar, {QUuid::createUuid().toString(QUuid::WithoutBraces)});
    window.show();
    QTcpSocket studio;
    studio.connectToHost(QHostAddress::LocalHost, window.Sunucu()->serverPort());
    ASSERT_TRUE(studio.waitForConnected(kWaitMs));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !window.Sunucu()->clientAddresses().isEmpty(); }, kWaitMs));
    window.close();
    EXPECT_TRUE(studio.state() == QAbstractSocket::UnconnectedState
                || studio.waitForDisconnected(kWaitMs));
    EXPECT_TRUE(window.Sunucu()->clientAddresses().isEmpty());
}
