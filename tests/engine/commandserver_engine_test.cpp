// The command server in front of the engine's own renderer and motion: a studio pushes a script,
// starts it, and follows the text through the status frames.
#include <engine/TAyarEngine.h>
#include <engine/TKayanBelgeYonetim.h>
#include <engine/commandserver.h>
#include <engine/commandtarget.h>
#include <engine/frameticker.h>
#include <engine/motionclock.h>
#include <engine/scrollmotion.h>

#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kWidth = 800;
constexpr double kFrameHeight = 600;
constexpr int kWaitMs = 20000;

// The window's part, reduced to what the commands of this test reach: the renderer, the motion
// and the status.
class Engine final : public engine::CommandTarget, public engine::ScrollTarget
{
public:
    Engine()
        : m_motion(*this, m_settings, m_clock, m_ticker)
    {
        m_settings.PromptHizCarpan = 4;
    }

    // ScrollTarget
    double frameHeight() const override { return kFrameHeight; }
    double blockHeight() const override { return m_renderer.BlokYukseklik(); }
    bool isShown() const override { return false; }
    void moveBlock(double y) override
    {
        if (m_renderer.SetGorunenAlan(-y, kFrameHeight - y))
            m_renderer.AktifOlmayanResimleriSil();
    }
    void sendFrame(bool) override { }
    void refreshPages(bool) override { m_renderer.AktifResimleriOlustur(); }
    void runStarting() override { }
    void setCursorHidden(bool) override { }

    // CommandTarget
    void BelgeMetinUygula(const QString &Html) override { m_renderer.BelgeMetinUygula(Html); }
    void BelgeStilUygula(const QString &Stil) override { m_renderer.BelgeStilUygula(Stil); }
    QString BelgeMetin() const override { return m_renderer.BelgeMetin; }
    double BaslikKonumBul(const QString &Kod) const override
    {
        return m_renderer.BaslikKonumBul(Kod);
    }
    double KonumImlec() const override { return m_renderer.KonumImlec(); }
    void IsaretciAyarla() override
    {
        m_renderer.CerceveHazirla(kWidth);
        m_renderer.DoBelgeDegisti();
        m_motion.setPosition(m_motion.position());
    }
    double PrompterHiz() const override { return m_motion.speed(); }
    void SetPrompterHiz(double Hiz) override { m_motion.setSpeed(Hiz); }
    double PrompterKonum() const override { return m_motion.position(); }
    void SetPrompterKonum(double Konum) override { m_motion.setPosition(Konum); }
    void PrompterBaslat() override { m_motion.start(); }
    void PrompterDurdur() override { m_motion.stop(); }
    void HareketBaslaDur() override { }
    void BelgeBas() override { m_motion.goToStart(); }
    void BelgeSon() override { m_motion.goToEnd(); }
    void HaberOnceki() override { }
    void HaberSonraki() override { }
    void EkranMonitorTasi() override { }
    tessaris::Result<> EkranBosGir() override { return {}; }
    void EkranBosCik() override { }
    tessaris::Result<> KeyDown(int) override { return {}; }
    bool settingsWindowOpen() const override { return false; }
    void raiseSettingsWindow() override { }
    void setPageColor(quint32) override { }
    void RenderOutputPicture(bool) override { }
    QImage YayinGoruntu() const override { return {}; }
    double scrolledBlockHeight() const override { return m_renderer.BlokYukseklik(); }
    double mainWindowHeight() const override { return kFrameHeight; }
    double pointerArrowBottom() const override { return 0; }
    void SetSpotAktifKomut(const QString &) override { }
    void SpotSayacBaslat(qint32) override { }
    void SetSpotYazi(const QString &) override { }
    void setSpotVisible(bool) override { }
    void setSpotClockRunning(bool) override { }
    void SpotSaatTimer() override { }
    void DoSpotGuncellendi() override { }
    engine::StatusSnapshot statusSnapshot() const override
    {
        engine::StatusSnapshot status;
        status.speed = m_motion.speed();
        status.positionPercent = m_motion.percent();
        status.activeStory = m_renderer.KonumGorunenBaslikKodGetir();
        status.frameHeight = kFrameHeight;
        status.blockHeight = m_renderer.BlokYukseklik();
        status.scrollOffset = -m_motion.position();
        return status;
    }
    void invalidateWindow() override { }

private:
    TAyarEngine m_settings;
    TKayanBelgeYonetim m_renderer;
    engine::ElapsedMotionClock m_clock;
    engine::FrameTicker m_ticker;
    engine::ScrollMotion m_motion;
};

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

    // Asks for the status and reads the DURUM element of the answer.
    Status status()
    {
        send("DURUM BILGI");
        static const QByteArray kEnd = "</quillon>\r\n";
        (void)QTest::qWaitFor(
            [&] {
                m_received += m_socket.readAll();
                return m_received.contains(kEnd);
            },
            kWaitMs);
        const qsizetype end = m_received.indexOf(kEnd);
        const QString frame = QString::fromUtf8(m_received.left(end));
        m_received.remove(0, end + kEnd.size());
        const auto value = [&frame](const char *name) {
            const QRegularExpression pattern(QStringLiteral(" %1=\"([^\"]*)\"").arg(name));
            return pattern.match(frame).captured(1);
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

} // namespace

TEST(CommandServerWithEngine, AStudioPushesStartsAndFollowsTheText)
{
    Engine engine;
    TAyarEngine settings;
    settings.NetPort = 0;
    engine::CommandServer server(settings, engine);
    ASSERT_TRUE(server.listen());
    Studio studio(server.serverPort());
    ASSERT_TRUE(studio.connected());

    studio.send("ICERIK YAZI " + Script());
    studio.send("ICERIK STIL " + QByteArray("p, h1 { font-size:40px; }").toBase64());
    studio.send("ICERIK UYGULA ");
    const Status pushed = studio.status();
    EXPECT_EQ(pushed.offset, 0);
    EXPECT_EQ(pushed.story, "story000000xxxxxx");
    ASSERT_GT(pushed.blockHeight, 8 * kFrameHeight);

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
    EXPECT_EQ(jumped.offset, int(std::nearbyint(engine.BaslikKonumBul("story000005xxxxxx"))));

    studio.send("GIT KONUM 0");
    EXPECT_EQ(studio.status().offset, 0);
}
