// The command server under studio load, offscreen: 50 studios connected from a worker thread,
// the server on the main thread. One studio's DURUM BILGI round trip while all 50 receive the
// status frame; and 50 studios each polling every 500 ms for 10 s while the text moves at speed
// 15 (renderer, motion and frame composition on the main thread), measuring the longest stall of
// the main thread (against a control run in which the studios stay silent) and how long a studio
// waits from its request to the next status frame.
#include "stallprobe.h"

#include <engine/TAyarEngine.h>
#include <engine/TKayanBelgeYonetim.h>
#include <engine/commandserver.h>
#include <engine/commandtarget.h>
#include <engine/frameticker.h>
#include <engine/motionclock.h>
#include <engine/scrollmotion.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr double kWidth = 1920;
constexpr double kFrameHeight = 1080;
constexpr int kStudios = 50;

// The engine as the server sees it: the renderer and the motion, with the device list of a small
// studio in the status block.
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
        moveBlock(0);
    }

    engine::ScrollMotion &motion() { return m_motion; }
    int frames = 0;

    // ScrollTarget
    double frameHeight() const override { return kFrameHeight; }
    double blockHeight() const override { return m_renderer.BlokYukseklik(); }
    bool isShown() const override { return true; }
    void moveBlock(double y) override
    {
        if (m_renderer.SetGorunenAlan(-y, kFrameHeight - y))
            m_renderer.AktifOlmayanResimleriSil();
    }
    void sendFrame(bool) override
    {
        QPainter painter(&m_frame);
        painter.fillRect(m_frame.rect(), Qt::black);
        m_renderer.SayfalariCiz(painter, -m_motion.position(), kFrameHeight);
        ++frames;
    }
    void refreshPages(bool) override { m_renderer.AktifResimleriOlustur(); }
    void runStarting() override { }
    void setCursorHidden(bool) override { }

    // CommandTarget: only the status is asked for here.
    void BelgeMetinUygula(const QString &) override { }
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
    engine::ScrollMotion m_motion;
};

// The studios, on their own thread: each reads every frame it is sent and counts the status
// frames; polling studios ask for the status every 500 ms, staggered.
class Studios : public QObject
{
    Q_OBJECT

public:
    struct Figures
    {
        qint64 statusFrames = 0;
        qint64 requests = 0;
        double meanWaitMs = 0; // from a request to the next status frame at that studio
        double longestWaitMs = 0;
    };

    void connectAll(quint16 port)
    {
        for (int i = 0; i < kStudios; ++i) {
            auto studio = std::make_unique<Studio>();
            studio->socket.connectToHost(QHostAddress::LocalHost, port);
            studio->socket.waitForConnected(10000);
            Studio *raw = studio.get();
            connect(&raw->socket, &QTcpSocket::readyRead, this, [this, raw] { read(*raw); });
            m_studios.push_back(std::move(studio));
        }
        Q_EMIT ready();
    }

    // One request from the first studio; replies with its round trip.
    void probe()
    {
        Studio &studio = *m_studios.front();
        studio.asked.start();
        studio.socket.write("DURUM BILGI\r\n");
    }

    // For `seconds`, every studio asks every 500 ms (or, without `asking`, only listens).
    void poll(int seconds, bool asking)
    {
        m_figures = {};
        m_waitSumMs = 0;
        m_waits = 0;
        for (int i = 0; i < kStudios; ++i) {
            Studio *studio = m_studios[size_t(i)].get();
            studio->timer.setInterval(500);
            connect(&studio->timer, &QTimer::timeout, this, [studio] {
                if (!studio->asked.isValid())
                    studio->asked.start();
                studio->socket.write("DURUM BILGI\r\n");
            });
            if (asking)
                QTimer::singleShot(i * 10, &studio->timer, qOverload<>(&QTimer::start));
            studio->polling = true;
        }
        QTimer::singleShot(seconds * 1000, this, [this] {
            for (auto &studio : m_studios) {
                studio->timer.stop();
                studio->polling = false;
            }
            m_figures.meanWaitMs = m_waits ? m_waitSumMs / double(m_waits) : 0;
            m_figures.requests = m_waits;
            Q_EMIT polled(m_figures);
        });
    }

    void closeAll() { m_studios.clear(); }

Q_SIGNALS:
    void ready();
    void probed(double milliseconds);
    void polled(Studios::Figures figures);

private:
    struct Studio
    {
        QTcpSocket socket;
        QByteArray received;
        QElapsedTimer asked;
        QTimer timer;
        bool polling = false;
    };

    void read(Studio &studio)
    {
        studio.received += studio.socket.readAll();
        static const QByteArray kEnd = "</quillon>\r\n";
        for (qsizetype end; (end = studio.received.indexOf(kEnd)) >= 0;) {
            studio.received.remove(0, end + kEnd.size());
            ++m_figures.statusFrames;
            if (!studio.asked.isValid())
                continue;
            const double ms = studio.asked.nsecsElapsed() / 1e6;
            studio.asked.invalidate();
            if (studio.polling) {
                m_waitSumMs += ms;
                ++m_waits;
                m_figures.longestWaitMs = std::max(m_figures.longestWaitMs, ms);
            } else {
                Q_EMIT probed(ms);
            }
        }
    }

    std::vector<std::unique_ptr<Studio>> m_studios;
    Figures m_figures;
    double m_waitSumMs = 0;
    qint64 m_waits = 0;
};

// The server and its engine on the main thread, the studios on theirs.
class Bench
{
public:
    Bench()
        : m_server(m_settings, m_engine)
    {
        m_settings.NetPort = 0;
        (void)m_server.listen();
        m_studios.moveToThread(&m_thread);
        m_thread.start();
        QEventLoop loop;
        QObject::connect(&m_studios, &Studios::ready, &loop, &QEventLoop::quit);
        const quint16 port = m_server.serverPort();
        QMetaObject::invokeMethod(&m_studios, [this, port] { m_studios.connectAll(port); });
        loop.exec();
        // Let the server accept them all.
        QObject::connect(&m_server, &engine::CommandServer::clientsChanged, &loop, [&] {
            if (m_server.clientAddresses().size() == kStudios)
                loop.quit();
        });
        if (m_server.clientAddresses().size() < kStudios)
            loop.exec();
    }
    ~Bench()
    {
        QMetaObject::invokeMethod(&m_studios, &Studios::closeAll, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    BenchEngine &engine() { return m_engine; }
    engine::CommandServer &server() { return m_server; }
    Studios &studios() { return m_studios; }

private:
    TAyarEngine m_settings;
    BenchEngine m_engine;
    engine::CommandServer m_server;
    QThread m_thread;
    Studios m_studios;
};

void BM_StatusRoundTrip50Studios(benchmark::State &state)
{
    Bench bench;
    for (auto _ : state) {
        double ms = 0;
        QEventLoop loop;
        QObject::connect(&bench.studios(), &Studios::probed, &loop, [&](double value) {
            ms = value;
            loop.quit();
        });
        QMetaObject::invokeMethod(&bench.studios(), &Studios::probe);
        loop.exec();
        state.SetIterationTime(ms / 1e3);
    }
}
BENCHMARK(BM_StatusRoundTrip50Studios)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The main thread's share of one status request: the block built and written to 50 studios.
void BM_SendStatusTo50Studios(benchmark::State &state)
{
    Bench bench;
    for (auto _ : state) {
        bench.server().SendStatus();
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["studios"] = double(bench.server().clientAddresses().size());
}
BENCHMARK(BM_SendStatusTo50Studios)->Unit(benchmark::kMicrosecond);

void BM_Polling50StudiosWhileMoving(benchmark::State &state)
{
    const int seconds = int(state.range(0));
    const bool asking = state.range(1) != 0;
    Bench bench;
    for (auto _ : state) {
        StallProbe probe;

        Studios::Figures figures;
        QEventLoop loop;
        QObject::connect(&bench.studios(), &Studios::polled, &loop,
                         [&](const Studios::Figures &value) {
                             figures = value;
                             loop.quit();
                         });
        bench.engine().frames = 0;
        bench.engine().motion().setPosition(0);
        bench.engine().motion().setSpeed(15);
        probe.start();
        QMetaObject::invokeMethod(
            &bench.studios(), [&bench, seconds, asking] { bench.studios().poll(seconds, asking); });
        loop.exec();
        bench.engine().motion().stop();

        state.counters["longest_stall_ms"] = probe.longestStallMs();
        state.counters["status_frames"] = double(figures.statusFrames);
        state.counters["requests"] = double(figures.requests);
        state.counters["mean_wait_ms"] = figures.meanWaitMs;
        state.counters["longest_wait_ms"] = figures.longestWaitMs;
        state.counters["frames_composed"] = bench.engine().frames;
    }
}
// The second argument 0 is the control: the same run with the studios connected and silent.
BENCHMARK(BM_Polling50StudiosWhileMoving)
    ->Args({10, 0})
    ->Args({10, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

#include "commandserver_bench.moc"
