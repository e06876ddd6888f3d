// The command server under studio load, offscreen: 50 studios connected from a worker thread,
// the server on the main thread. One studio's DURUM BILGI round trip while all 50 receive the
// status frame; and 50 studios each polling every 500 ms for 10 s while the text moves at speed
// 15 (renderer, motion and frame composition on the main thread), measuring the longest stall of
// the main thread (against a control run in which the studios stay silent) and how long a studio
// waits from its request to the next status frame.
#include "benchengine.h"
#include "stallprobe.h"

#include <engine/TAyarEngine.h>
#include <engine/commandserver.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using benchengine::BenchEngine;

constexpr int kStudios = 50;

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
