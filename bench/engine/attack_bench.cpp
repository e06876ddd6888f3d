// The command server under attack, offscreen, with the text moving at speed 15 on the main thread
// (renderer, motion and a 1920 x 1080 frame composed at every step). Attackers and a studio that
// polls the status every 50 ms run on a worker thread. For each attack, over its window: the
// polling studio's longest wait from a request to the next status frame, the main thread's
// longest stall, the frames composed per second and the peak memory of the process. And the time
// to make one picture (scaled, PNG, Base64), which the server does on a worker thread.
#include "benchengine.h"
#include "stallprobe.h"

#include <common/TProYardimci_Goruntu.h>
#include <engine/commandserver.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using benchengine::BenchEngine;

constexpr int kWindowMs = 5000;

enum class Attack {
    None, // the control
    PicturesInOneWrite, // 100 picture requests in one write, then the sender closes
    PicturesPaced, // a picture request every 20 ms, read as they come
    PicturesNotRead, // a picture request every 20 ms from a client that never reads
    Studios200, // 200 studios asking for the status every 500 ms
    LongLines, // 4 clients each sending a 500 MB line
};

// The peak resident memory since the last reset, in MiB.
double PeakMemoryMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void ResetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The studio that polls and the attackers, all on the worker thread.
class Clients : public QObject
{
    Q_OBJECT

public:
    struct Figures
    {
        double worstAnswerMs = 0;
        qint64 answers = 0;
        qint64 pictures = 0; // received by the reading attacker
        qint64 bytesToStudios = 0; // received by the 200 studios
    };

    void run(quint16 port, Attack attack)
    {
        m_port = port;
        m_figures = {};
        m_poller = std::make_unique<QTcpSocket>();
        m_poller->connectToHost(QHostAddress::LocalHost, port);
        m_poller->waitForConnected(10000);
        connect(m_poller.get(), &QTcpSocket::readyRead, this, [this] {
            m_pollBuffer += m_poller->readAll();
            for (qsizetype end; (end = m_pollBuffer.indexOf("</quillon>\r\n")) >= 0;) {
                m_pollBuffer.remove(0, end + 12);
                if (m_asked.isValid()) {
                    m_figures.worstAnswerMs
                        = std::max(m_figures.worstAnswerMs, m_asked.nsecsElapsed() / 1e6);
                    ++m_figures.answers;
                    m_asked.invalidate();
                }
            }
        });
        auto *poll = new QTimer(this);
        poll->setInterval(50);
        connect(poll, &QTimer::timeout, this, [this] {
            if (m_asked.isValid())
                return; // still waiting: counted when the answer comes, or at the end
            m_asked.start();
            m_poller->write("DURUM BILGI\r\n");
        });
        poll->start();
        startAttack(attack);
        QTimer::singleShot(kWindowMs, this, [this, poll] {
            delete poll; // before the poller's socket goes
            if (m_asked.isValid())
                m_figures.worstAnswerMs
                    = std::max(m_figures.worstAnswerMs, m_asked.nsecsElapsed() / 1e6);
            stopAttack();
            Q_EMIT done(m_figures);
        });
    }

Q_SIGNALS:
    void done(Clients::Figures figures);

private:
    std::unique_ptr<QTcpSocket> connectOne()
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, m_port);
        socket->waitForConnected(10000);
        return socket;
    }

    int connectRaw(int receiveWindow)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveWindow, sizeof receiveWindow);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        return fd;
    }

    void every(int ms, std::function<void()> step)
    {
        auto *timer = new QTimer(this);
        timer->setInterval(ms);
        connect(timer, &QTimer::timeout, this, std::move(step));
        timer->start();
        m_timers.push_back(timer);
    }

    void startAttack(Attack attack)
    {
        switch (attack) {
        case Attack::None:
            break;
        case Attack::PicturesInOneWrite: {
            auto socket = connectOne();
            socket->write(QByteArray("YAYIN GORUNTU 100\r\n").repeated(100));
            socket->flush();
            socket->abort();
            break;
        }
        case Attack::PicturesPaced: {
            m_sockets.push_back(connectOne());
            QTcpSocket *socket = m_sockets.back().get();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                m_attackBuffer += socket->readAll();
                for (qsizetype end; (end = m_attackBuffer.indexOf("</quillon>\r\n")) >= 0;) {
                    if (m_attackBuffer.startsWith("<quillon komut=\"YAYIN\""))
                        ++m_figures.pictures;
                    m_attackBuffer.remove(0, end + 12);
                }
            });
            every(20, [socket] { socket->write("YAYIN GORUNTU 100\r\n"); });
            break;
        }
        case Attack::PicturesNotRead: {
            const int fd = connectRaw(4096);
            m_fds.push_back(fd);
            every(20, [fd] { (void)::send(fd, "YAYIN GORUNTU 100\r\n", 19, MSG_NOSIGNAL); });
            break;
        }
        case Attack::Studios200:
            for (int i = 0; i < 200; ++i) {
                m_sockets.push_back(connectOne());
                QTcpSocket *socket = m_sockets.back().get();
                connect(socket, &QTcpSocket::readyRead, this,
                        [this, socket] { m_figures.bytesToStudios += socket->readAll().size(); });
                QTimer::singleShot(i * 500 / 200, this, [this, socket] {
                    every(500, [socket] { socket->write("DURUM BILGI\r\n"); });
                });
            }
            break;
        case Attack::LongLines:
            for (int i = 0; i < 4; ++i) {
                m_sockets.push_back(connectOne());
                QTcpSocket *socket = m_sockets.back().get();
                socket->write("ICERIK YAZI ");
                auto sent = std::make_shared<qint64>(0);
                const auto more = [socket, sent] {
                    static const QByteArray kChunk(1 << 20, 'Q');
                    while (socket->bytesToWrite() < (4 << 20) && *sent < 500'000'000LL
                           && socket->state() == QAbstractSocket::ConnectedState) {
                        socket->write(kChunk);
                        *sent += kChunk.size();
                    }
                };
                connect(socket, &QTcpSocket::bytesWritten, this, more);
                more();
            }
            break;
        }
    }

    void stopAttack()
    {
        // Stopped before the sockets they write to go.
        for (QTimer *timer : m_timers)
            delete timer;
        m_timers.clear();
        for (auto &socket : m_sockets)
            socket->abort();
        m_sockets.clear();
        for (int fd : m_fds)
            ::close(fd);
        m_fds.clear();
        m_poller.reset();
    }

    quint16 m_port = 0;
    Figures m_figures;
    std::unique_ptr<QTcpSocket> m_poller;
    QByteArray m_pollBuffer;
    QByteArray m_attackBuffer;
    QElapsedTimer m_asked;
    std::vector<std::unique_ptr<QTcpSocket>> m_sockets;
    std::vector<int> m_fds;
    std::vector<QTimer *> m_timers;
};

void RunAttack(benchmark::State &state, Attack attack)
{
    TAyarEngine settings;
    settings.NetPort = 0;
    BenchEngine engine;
    engine::CommandServer server(settings, engine);
    (void)server.listen();
    QThread thread;
    Clients clients;
    clients.moveToThread(&thread);
    thread.start();
    for (auto _ : state) {
        StallProbe probe;
        Clients::Figures figures;
        QEventLoop loop;
        QObject::connect(&clients, &Clients::done, &loop, [&](const Clients::Figures &value) {
            figures = value;
            loop.quit();
        });
        engine.motion().setPosition(0);
        engine.motion().setSpeed(15);
        engine.frames = 0;
        ResetPeakMemory();
        probe.start();
        const quint16 port = server.serverPort();
        QMetaObject::invokeMethod(&clients,
                                  [&clients, port, attack] { clients.run(port, attack); });
        QElapsedTimer window;
        window.start();
        loop.exec();
        const double seconds = window.nsecsElapsed() / 1e9;
        const int frames = engine.frames;
        engine.motion().stop();
        state.counters["worst_answer_ms"] = figures.worstAnswerMs;
        state.counters["answers"] = double(figures.answers);
        state.counters["longest_stall_ms"] = probe.longestStallMs();
        state.counters["frames_per_s"] = frames / seconds;
        state.counters["peak_mib"] = PeakMemoryMiB();
        if (attack == Attack::PicturesPaced)
            state.counters["pictures"] = double(figures.pictures);
        if (attack == Attack::Studios200)
            state.counters["studio_bytes_per_s"] = figures.bytesToStudios / seconds;
    }
    // The old server may still be working off what it was sent: wait until it is free.
    QElapsedTimer drain;
    drain.start();
    while (drain.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The clients come back to this thread to be freed here, after their own has ended.
    QMetaObject::invokeMethod(
        &clients, [&clients] { clients.moveToThread(QCoreApplication::instance()->thread()); },
        Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

void BM_Attack_None(benchmark::State &state)
{
    RunAttack(state, Attack::None);
}
void BM_Attack_PicturesInOneWrite(benchmark::State &state)
{
    RunAttack(state, Attack::PicturesInOneWrite);
}
void BM_Attack_PicturesPaced(benchmark::State &state)
{
    RunAttack(state, Attack::PicturesPaced);
}
void BM_Attack_PicturesNotRead(benchmark::State &state)
{
    RunAttack(state, Attack::PicturesNotRead);
}
void BM_Attack_Studios200(benchmark::State &state)
{
    RunAttack(state, Attack::Studios200);
}
void BM_Attack_LongLines(benchmark::State &state)
{
    RunAttack(state, Attack::LongLines);
}
BENCHMARK(BM_Attack_None)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Attack_PicturesInOneWrite)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Attack_PicturesPaced)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Attack_PicturesNotRead)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Attack_Studios200)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Attack_LongLines)->Iterations(1)->Unit(benchmark::kSecond);

// One picture of the moving frame at full size: what a worker spends on it.
void BM_PictureEncodeFullFrame(benchmark::State &state)
{
    BenchEngine engine;
    engine.sendFrame(false);
    const QImage frame = engine.YayinGoruntu();
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto picture = TProYardimci::GoruntuKodla(frame, state.range(0) / 100.0);
        bytes = picture ? picture->size() : 0;
    }
    state.counters["base64_bytes"] = double(bytes);
}
BENCHMARK(BM_PictureEncodeFullFrame)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace

#include "attack_bench.moc"
