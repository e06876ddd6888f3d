/*
 * Builds a fixed script of 100 stories in a real renderer and scrolls it with a real ScrollMotion,
 * without a window. Commands that set speed or position, or start and stop, go to the motion,
 * which acts back on the same object through the ScrollTarget methods: moveBlock tells the
 * renderer which rows are in view, and sendFrame paints them into one reused image. Status and
 * picture requests read from that shared renderer, motion and image. Most other commands do
 * nothing, so the load stays the same whatever clients send.
 */
#pragma once

// The engine as the command server sees it in the benchmarks: the renderer and the motion on the
// main thread, a frame composed at every step, and the device list of a small studio in the
// status block.

#include <engine/TAyarEngine.h>
#include <engine/TKayanBelgeYonetim.h>
#include <engine/commandtarget.h>
#include <engine/frameticker.h>
#include <engine/motionclock.h>
#include <engine/scrollmotion.h>

#include <QImage>
#include <QPainter>

namespace benchengine {

constexpr double kWidth = 1920;
constexpr double kFrameHeight = 1080;

// There are no locks here: commands, motion steps and reads of the frame all belong on the thread
// that built the object.
class BenchEngine final : public engine::CommandTarget, public engine::ScrollTarget
{
public:
    BenchEngine()
        : m_frame(int(kWidth), int(kFrameHeight), QImage::Format_ARGB32_Premultiplied)
        , m_motion(*this, m_settings, m_clock, m_ticker)
    {
        m_settings.PromptHizCarpan = 1;
        QString html;
        for (int story = 0; story < 100; ++story) {
            // The number is padded to three digits, so story 7 gets the id story007abcde.
            html += QStringLiteral("<h1 id=\"story%1abcde\">Story %1</h1>")
                        .arg(story, 3, 10, QLatin1Char('0'));
            for (int p = 0; p < 10; ++p)
                html += QStringLiteral("<p>The minister said on Tuesday that the new bridge would "
                                       "open to traffic next spring.</p>");
        }
        m_renderer.BelgeMetinUygula(html);
        m_renderer.BelgeStilUygula(QStringLiteral("p, h1 { font-size:140px; }"));
        m_renderer.CerceveHazirla(kWidth);
        m_renderer.DoBelgeDegisti();
        // Puts rows 0 to 1080 in view before the motion has made any move.
        moveBlock(0);
    }

    engine::ScrollMotion &motion() { return m_motion; }
    // Counts composed frames. Callers set it to 0 before a run and divide by the elapsed seconds:
    // 300 frames in 5 s are 60 per second.
    int frames = 0;

    // ScrollTarget
    double frameHeight() const override { return kFrameHeight; }
    double blockHeight() const override { return m_renderer.BlokYukseklik(); }
    bool isShown() const override { return true; }
    void moveBlock(double y) override
    {
        // The block's top sits at y in the frame, negative once the text has moved up: at y = -500
        // the rows in view are 500 to 1580.
        if (m_renderer.SetGorunenAlan(-y, kFrameHeight - y))
            m_renderer.AktifOlmayanResimleriSil();
    }
    void sendFrame(bool) override
    {
        QPainter painter(&m_frame);
        // The image still holds the previous frame, so it is blacked out before the pages are
        // drawn.
        painter.fillRect(m_frame.rect(), Qt::black);
        m_renderer.SayfalariCiz(painter, -m_motion.position(), kFrameHeight);
        ++frames;
    }
    void refreshPages(bool) override { m_renderer.AktifResimleriOlustur(); }
    void runStarting() override { }
    void setCursorHidden(bool) override { }

    // CommandTarget: only the status is asked for here.
    void BelgeMetinUygula(const QString &) override { }
    // A client's script or style is dropped, so the text built in the constructor stays for the
    // whole run.
    void BelgeStilUygula(const QString &) override { }
    QString BelgeMetin() const override { return m_renderer.BelgeMetin; }
    double BaslikKonumBul(const QString &Kod) const override
    {
        return m_renderer.BaslikKonumBul(Kod);
    }
    double KonumImlec() const override { return m_renderer.KonumImlec(); }
    void IsaretciAyarla() override { }
    double PrompterHiz() const override { return m_motion.speed(); }
    void SetPrompterHiz(double Hiz) override { m_motion.setSpeed(Hiz); }
    double PrompterKonum() const override { return m_motion.position(); }
    void SetPrompterKonum(double Konum) override { m_motion.setPosition(Konum); }
    void PrompterBaslat() override { m_motion.start(); }
    void PrompterDurdur() override { m_motion.stop(); }
    void HareketBaslaDur() override { }
    void BelgeBas() override { }
    void BelgeSon() override { }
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
    // The returned image shares its pixels with m_frame. If a caller still holds it at the next
    // sendFrame, painting detaches m_frame first, which copies about 8 MB (1920 x 1080 x 4 bytes)
    // and leaves the caller's picture unchanged.
    QImage YayinGoruntu() const override { return m_frame; }
    double scrolledBlockHeight() const override { return m_renderer.BlokYukseklik(); }
    double mainWindowHeight() const override { return kFrameHeight; }
    double pointerReadingRow() const override { return 0; }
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
        // Positions go negative as the text moves up, so position -500 is reported as offset 500.
        status.scrollOffset = -m_motion.position();
        status.deviceElements = QStringLiteral(
            "<KUMANDA Tip=\"1\" TurAd=\"RF Receiver\" Model=\"R1\" Seri=\"0042\" Durum=\"1\" />\r"
            "<KUMANDAELCIK Tip=\"2\" TurAd=\"RF Handset\" Model=\"H1\" Seri=\"0043\" Pil=\"80\" "
            "Mesafe=\"3\" Durum=\"1\"/>\r");
        return status;
    }
    void invalidateWindow() override { }

private:
    TAyarEngine m_settings;
    TKayanBelgeYonetim m_renderer;
    engine::ElapsedMotionClock m_clock;
    engine::FrameTicker m_ticker;
    QImage m_frame;
    // Declared last because it is constructed from the settings, clock and ticker above; it is
    // also destroyed before them.
    engine::ScrollMotion m_motion;
};

} // namespace benchengine
