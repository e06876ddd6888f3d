// The studio under a hostile engine and hostile newsroom peers, Release build, offscreen. For
// each attack: the main thread's lateness (a 5 ms timer's ticks, late by how much: median and
// worst; goals under 20 ms and under 100 ms), the peak resident memory above the idle size (goal
// under 512 MB) and the time from the attacker's last byte until the studio is back to normal
// (the frame or message after the attack is handled). The attackers run on threads of their own
// with blocking sockets, so their writes wait while the studio does not read.
//
// Attacks on the engine link (a fake engine on loopback that the main window connects to):
// - Endless: a frame that never closes, 600 MiB of it;
// - Picture: one 130 MB picture frame (YAYIN GORUNTU);
// - Flood: 200,000 status frames;
// - Devices: a status frame with 100,000 devices, five times.
// Attack on the MOS servers: four messages of 30 MB of unclosed elements on each port at once.
#include <common/TAyarStudio.h>
#include <newsroom/TMosYonetim.h>
#include <studio/app/TAnaEkran.h>
#include <studio/link/TIstemciYonetim.h>
#include <support/processes.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The main thread's lateness: how late each tick of a 5 ms timer comes.
class LatencyProbe
{
public:
    LatencyProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_since.isValid())
                m_late.push_back(std::max(0.0, m_since.nsecsElapsed() / 1e6 - 5));
            m_since.restart();
        });
        m_timer.start();
    }
    double median()
    {
        if (m_late.empty())
            return 0;
        std::sort(m_late.begin(), m_late.end());
        return m_late[m_late.size() / 2];
    }
    double worst() const
    {
        return m_late.empty() ? 0 : *std::max_element(m_late.begin(), m_late.end());
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    std::vector<double> m_late;
};

// A blocking loopback socket, server or client side.
int Listen(quint16 &port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(fd, 4);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

int Connect(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    return fd;
}

// Sends pieces until Next gives an empty one or the peer is gone.
void SendAll(int fd, const std::function<QByteArray()> &next)
{
    for (QByteArray piece = next(); !piece.isEmpty(); piece = next()) {
        for (qsizetype sent = 0; sent < piece.size();) {
            const ssize_t n
                = ::send(fd, piece.constData() + sent, size_t(piece.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += n;
        }
    }
}

std::function<QByteArray()> Pieces(QList<QByteArray> pieces)
{
    auto at = std::make_shared<qsizetype>(0);
    return [pieces, at]() { return *at < pieces.size() ? pieces[(*at)++] : QByteArray(); };
}

std::function<QByteArray()> Filled(QByteArray head, qint64 fill, QByteArray tail)
{
    auto state = std::make_shared<qint64>(-1);
    return [=]() -> QByteArray {
        if (*state < 0) {
            *state = 0;
            return head;
        }
        if (*state < fill) {
            const qint64 n = std::min<qint64>(1 << 20, fill - *state);
            *state += n;
            return QByteArray(n, 'Q');
        }
        if (*state == fill) {
            ++*state;
            return tail;
        }
        return {};
    };
}

QByteArray Status(int speed, const QByteArray &devices = {})
{
    return "<quillon komut=\"DURUM\" param=\"BILGI\"><QUILLON>\r<DURUM PrompterHiz=\""
        + QByteArray::number(speed)
        + "\" PrompterKonumOran=\"12\" PrompterAktifHaber=\"\" YayinCerceveYuk=\"1080\" "
          "YayinKayanYuk=\"20000\" YayinKayanKonum=\"2400\" />\r"
        + devices + "</QUILLON></quillon>\r\n";
}

// Runs an attack on a thread of its own and reports its figures; Back tells when the studio is
// back to normal after the attacker's last byte.
void Report(benchmark::State &state, const std::function<void()> &attack,
            const std::function<bool()> &back)
{
    QCoreApplication::processEvents();
    const qint64 idle = testsupport::processMemory("VmRSS");
    testsupport::resetPeakMemory();
    LatencyProbe probe;
    std::atomic<bool> sent = false;
    std::thread attacker([&] {
        attack();
        sent = true;
    });
    (void)QTest::qWaitFor([&] { return sent.load(); }, 600000);
    QElapsedTimer recovery;
    recovery.start();
    const bool recovered = QTest::qWaitFor(back, 120000);
    const double recoveryMs = recovery.nsecsElapsed() / 1e6;
    attacker.join();
    state.counters["gui_median_ms"] = probe.median();
    state.counters["gui_worst_ms"] = probe.worst();
    state.counters["peak_above_idle_MB"] = double(testsupport::processMemory("VmHWM") - idle) / 1e6;
    state.counters["back_to_normal_ms"] = recovered ? recoveryMs : -1;
}

class EngineAttack
{
public:
    EngineAttack()
    {
        qputenv("QUILLON_DATA_DIR", m_dir.filePath(QStringLiteral("data")).toUtf8());
        m_server = Listen(m_port);
        QFile settings(m_dir.filePath(QStringLiteral("data/QN Studio Settings.ini")));
        QDir().mkpath(m_dir.filePath(QStringLiteral("data")));
        if (settings.open(QIODevice::WriteOnly))
            settings.write(QStringLiteral("[Engine]\r\nLocalPort=%1\r\n").arg(m_port).toUtf8());
        settings.close();
        TAyar::SetGlobal(&m_ayar);
        (void)m_ayar.Init();
        m_window = std::make_unique<TAnaEkran>(m_ayar, QString());
        m_window->show();
        // A remote entry, so that no local engine is started.
        m_ayar.Engine_Liste = {{QStringLiteral("bench"), QStringLiteral("127.0.0.1"), m_port}};
        m_window->EngineListeDoldur();
        m_window->EngineListe->setCurrentIndex(1);
        std::thread accept([this] { m_engine = ::accept(m_server, nullptr, nullptr); });
        m_window->EngineBaglanClick();
        accept.join();
        m_window->DurumSaat->stop();
    }
    ~EngineAttack()
    {
        ::close(m_engine);
        ::close(m_server);
        m_window->EditorDegistiYaz(false);
        m_window.reset();
        qunsetenv("QUILLON_DATA_DIR");
    }
    bool connected() const { return m_window->IstemciYonetim->Bagli(); }
    int engine() const { return m_engine; }
    TAnaEkran &window() { return *m_window; }

private:
    QTemporaryDir m_dir;
    TAyarStudio m_ayar;
    quint16 m_port = 0;
    int m_server = -1;
    int m_engine = -1;
    std::unique_ptr<TAnaEkran> m_window;
};

void BM_EngineEndlessFrame(benchmark::State &state)
{
    for (auto _ : state) {
        EngineAttack attack;
        Report(
            state,
            [&] {
                SendAll(attack.engine(),
                        Filled("<quillon komut=\"YAYIN\" param=\"GORUNTU\">", 600LL << 20, {}));
                ::shutdown(attack.engine(), SHUT_WR);
            },
            [&] { return !attack.connected(); });
    }
}
BENCHMARK(BM_EngineEndlessFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EnginePictureFrame(benchmark::State &state)
{
    for (auto _ : state) {
        EngineAttack attack;
        Report(
            state,
            [&] {
                SendAll(attack.engine(),
                        Filled("<quillon komut=\"YAYIN\" param=\"GORUNTU\">", 130'000'000,
                               "</quillon>\r\n" + Status(7)));
            },
            [&] { return attack.window().EngineDurum.PrompterHiz == 7; });
    }
}
BENCHMARK(BM_EnginePictureFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EngineStatusFlood(benchmark::State &state)
{
    for (auto _ : state) {
        EngineAttack attack;
        QList<QByteArray> pieces;
        for (int piece = 0; piece < 200; ++piece) {
            QByteArray bytes;
            for (int i = 0; i < 1000; ++i)
                bytes += Status(i % 2 ? 3 : 4);
            pieces << bytes;
        }
        pieces << Status(15);
        Report(
            state, [&] { SendAll(attack.engine(), Pieces(pieces)); },
            [&] { return attack.window().EngineDurum.PrompterHiz == 15; });
    }
}
BENCHMARK(BM_EngineStatusFlood)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EngineHundredThousandDevices(benchmark::State &state)
{
    for (auto _ : state) {
        EngineAttack attack;
        QByteArray devices;
        for (int i = 0; i < 100000; ++i)
            devices += "<KUMANDAELCIK Tip=\"Handset\" Model=\"H" + QByteArray::number(i)
                + "\" Durum=\"2\" Mesafe=\"3\" Pil=\"90\" />\r";
        QList<QByteArray> pieces;
        for (int i = 0; i < 5; ++i)
            pieces << Status(i + 1, devices);
        pieces << Status(9);
        Report(
            state, [&] { SendAll(attack.engine(), Pieces(pieces)); },
            [&] { return attack.window().EngineDurum.PrompterHiz == 9; });
    }
}
BENCHMARK(BM_EngineHundredThousandDevices)->Unit(benchmark::kMillisecond)->Iterations(1);

QByteArray Utf16Be(const QString &text)
{
    QStringEncoder encoder(QStringConverter::Utf16BE);
    return encoder.encode(text);
}

void BM_MosFourLargeMessagesOnEachPort(benchmark::State &state)
{
    QString elements;
    while (elements.size() < 15 * 1000 * 1000)
        elements += QStringLiteral("<a><b><c><d>");
    const QByteArray huge
        = Utf16Be(QStringLiteral("<mos><mosID>P</mosID><ncsID>N</ncsID><messageID>huge</messageID>")
                  + elements + QStringLiteral("</mos>"));
    elements.clear();
    const QByteArray after = Utf16Be(QStringLiteral(
        "<mos><mosID>P</mosID><ncsID>N</ncsID><messageID>after</messageID><heartbeat/></mos>"));
    for (auto _ : state) {
        newsroom::MosSettings ayar;
        ayar.listenAddress = QHostAddress(QHostAddress::LocalHost);
        ayar.portLower = 0;
        ayar.portUpper = 0;
        newsroom::MosLog log;
        log.gunlukYaz = nullptr;
        log.logMos = nullptr;
        TMosYonetim yonetim(ayar, log);
        int handedOn = 0;
        QObject::connect(&yonetim, &TMosYonetim::OnMosMesaj, &yonetim,
                         [&](const TMosXml &xml) { handedOn += xml.VeriMsgID == u"after"; });
        yonetim.SetSunucuAktif(true);
        const quint16 ports[] = {yonetim.SunucuPort(skLower), yonetim.SunucuPort(skUpper)};
        std::vector<int> peers;
        for (int i = 0; i < 8; ++i)
            peers.push_back(Connect(ports[i % 2]));
        Report(
            state,
            [&] {
                std::vector<std::thread> senders;
                for (const int fd : peers)
                    senders.emplace_back([&, fd] { SendAll(fd, Pieces({huge, after})); });
                for (std::thread &sender : senders)
                    sender.join();
            },
            [&] { return handedOn == 8; });
        for (const int fd : peers)
            ::close(fd);
    }
}
BENCHMARK(BM_MosFourLargeMessagesOnEachPort)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
