// MOS server figures: how soon a large roCreate is acknowledged after its last byte, how many
// roStorySend messages a second one connection gets acknowledged and handed on, and how long the
// studio's event loop goes without a turn while hostile peers send (the longest gap between the
// ticks of a 5 ms timer).

#include <newsroom/TMosYonetim.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringEncoder>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Big-endian UTF-16 without a byte order mark, which QStringEncoder writes only when asked. A mark
// in front would also end up in kMosClose and break the byte search in readAcks.
QByteArray Utf16Be(const QString &text)
{
    QStringEncoder encoder(QStringConverter::Utf16BE);
    return encoder.encode(text);
}

// Encoded once in wire form, so readAcks can look for the end of a reply in the raw bytes without
// decoding them.
const QByteArray kMosClose = Utf16Be(QStringLiteral("</mos>"));

QByteArray RoCreate(int stories, int id)
{
    QString text = QStringLiteral("<mos><mosID>PROMPTER</mosID><ncsID>NCS1</ncsID><messageID>%1"
                                  "</messageID><roCreate><roID>RO1</roID><roSlug>6PM</roSlug>")
                       .arg(id);
    // The message ID was filled in above, before any story was appended, so this loop's %1 markers
    // take only the story index.
    for (int i = 0; i < stories; ++i)
        text += QStringLiteral("<story><storyID>S%1</storyID><storySlug>Story number %1</storySlug>"
                               "<storyNum>A%1</storyNum><item><itemID>1</itemID><objID>O%1</objID>"
                               "<mosID>VIDEO</mosID></item></story>")
                    .arg(i);
    return Utf16Be(text + QStringLiteral("</roCreate></mos>"));
}

QByteArray RoStorySend(int id)
{
    QString body;
    for (int p = 0; p < 8; ++p)
        body += QStringLiteral("<p>Paragraph %1 of the story, read by the presenter on air.</p>")
                    .arg(p);
    // The first arg replaces every %1, so id 7 gives message ID 7, story S7 and slug "Story 7";
    // the body then takes %2.
    return Utf16Be(QStringLiteral("<mos><mosID>PROMPTER</mosID><ncsID>NCS1</ncsID><messageID>%1"
                                  "</messageID><roStorySend><roID>RO1</roID><storyID>S%1</storyID>"
                                  "<storySlug>Story %1</storySlug><storyBody>%2</storyBody>"
                                  "</roStorySend></mos>")
                       .arg(id)
                       .arg(body));
}

// A blocking newsroom-side socket, used from client threads while the main thread runs the server.
class Client
{
public:
    explicit Client(quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_ok = ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        // Turns off Nagle's algorithm, so a short last segment is not held back until earlier data
        // is acknowledged, which would add to the measured times.
        int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~Client() { ::close(m_fd); }

    bool ok() const { return m_ok; }

    bool sendAll(const QByteArray &bytes)
    {
        // send may take only part of the buffer, so the loop continues from the first byte not yet
        // taken.
        for (qsizetype sent = 0; sent < bytes.size();) {
            // With MSG_NOSIGNAL a connection closed by the server comes back as an error, where
            // SIGPIPE would end the whole process.
            const ssize_t n
                = ::send(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }

    // Reads until Count acknowledgements have arrived in total.
    bool readAcks(qsizetype count)
    {
        char chunk[65536];
        while (m_acks < count) {
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return false;
            m_pending.append(chunk, n);
            // One chunk may hold several replies or end in the middle of a closing tag. Each
            // complete tag counts as one acknowledgement, whatever the reply says, and the
            // remainder stays in m_pending for the next recv.
            for (qsizetype at = m_pending.indexOf(kMosClose); at >= 0;
                 at = m_pending.indexOf(kMosClose)) {
                ++m_acks;
                m_pending.remove(0, at + kMosClose.size());
            }
        }
        return true;
    }

private:
    int m_fd = -1;
    bool m_ok = false;
    // Running total for the life of the connection, so callers of readAcks pass a cumulative
    // count, not the number of further replies wanted.
    qsizetype m_acks = 0;
    QByteArray m_pending;
};

// The server on the main thread, as in the studio, with a handler that reads what the studio reads.
struct Server
{
    Server()
        : yonetim(Settings(), newsroom::MosLog {nullptr, nullptr})
    {
        // With yonetim as context the handler runs on the main thread, where the totals are also
        // read once runWhile has returned, so plain integers are enough.
        QObject::connect(&yonetim, &TMosYonetim::OnMosMesaj, &yonetim, [this](const TMosXml &xml) {
            ++received;
            stories += xml.MainElementBlocks(QStringLiteral("story")).size();
            benchmark::DoNotOptimize(xml.MainElementValue(QStringLiteral("storyBody")));
        });
        yonetim.SetSunucuAktif(true);
    }

    static newsroom::MosSettings Settings()
    {
        newsroom::MosSettings ayar;
        ayar.listenAddress = QHostAddress(QHostAddress::LocalHost);
        // Port 0 lets the system pick a free port; clients get the actual number from SunucuPort.
        ayar.portLower = 0;
        ayar.portUpper = 0;
        return ayar;
    }

    // Runs the main thread's event loop until Work, on its own thread, has returned.
    template<typename Work>
    void runWhile(Work work)
    {
        // The client calls block, so they need a thread of their own while this one serves them.
        // Work has to return even on failure, or the loop never quits.
        QEventLoop loop;
        std::thread thread([&] {
            work();
            // Queued, so the quit is still delivered when Work finishes before exec has begun; a
            // direct quit at that moment would have no effect.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        thread.join();
    }

    TMosYonetim yonetim;
    qint64 received = 0;
    qint64 stories = 0;
};

void BM_RoCreateAckAfterLastByte(benchmark::State &state)
{
    const int storyCount = int(state.range(0));
    Server server;
    Client client(server.yonetim.SunucuPort(skUpper));
    if (!client.ok()) {
        state.SkipWithError("cannot connect");
        return;
    }
    int id = 0;
    qint64 acks = 0;
    for (auto _ : state) {
        // Built before the clock readings, so the cost of composing the message stays out of the
        // reported time.
        const QByteArray message = RoCreate(storyCount, ++id);
        bool ok = true;
        Clock::time_point lastByte;
        Clock::time_point acked;
        server.runWhile([&] {
            ok = client.sendAll(message);
            // Taken when the last send returns: the kernel has the bytes by then, but the server
            // may still have to read some of them.
            lastByte = Clock::now();
            // The third iteration waits for a total of 3, because readAcks counts over the whole
            // connection.
            ok = ok && client.readAcks(++acks);
            acked = Clock::now();
        });
        if (!ok) {
            state.SkipWithError("connection lost");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(acked - lastByte).count());
    }
    // Checks the handler's side as well as the replies: 5 iterations of 1000 stories must give 5
    // messages and 5000 stories.
    if (server.received != id || server.stories != qint64(id) * storyCount)
        state.SkipWithError("a message or a story was lost");
    state.counters["message_bytes"] = double(RoCreate(storyCount, 1).size());
}
BENCHMARK(BM_RoCreateAckAfterLastByte)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RoStorySendStream(benchmark::State &state)
{
    const int count = int(state.range(0));
    QList<QByteArray> messages;
    for (int i = 0; i < count; ++i)
        messages << RoStorySend(i);
    for (auto _ : state) {
        state.PauseTiming();
        Server server;
        Client client(server.yonetim.SunucuPort(skUpper));
        state.ResumeTiming();
        bool sent = true;
        bool acked = true;
        const Clock::time_point start = Clock::now();
        server.runWhile([&] {
            // Replies are drained while messages are still going out. The two threads can share
            // the client without a lock because sendAll uses only the descriptor, while m_acks and
            // m_pending belong to readAcks.
            std::thread reader([&] { acked = client.readAcks(count); });
            for (const QByteArray &message : messages)
                sent = sent && client.sendAll(message);
            reader.join();
        });
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!client.ok() || !sent || !acked || server.received != count) {
            state.SkipWithError("a message was lost");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["messages_per_second"] = count / seconds;
    }
}
BENCHMARK(BM_RoStorySendStream)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);

// What a hostile peer sends: one message of elements that are never closed (about 6 MB on the
// wire), 100,000 closing tags and then a message, or 100 connections that each send a message.
enum Hostile { UnclosedElements = 0, ClosingTags = 1, Connections = 2 };

void BM_HostilePeerTimerGap(benchmark::State &state)
{
    const int kind = int(state.range(0));
    QByteArray bytes;
    if (kind == UnclosedElements) {
        QString body
            = QStringLiteral("<mos><mosID>P</mosID><ncsID>N</ncsID><messageID>1</messageID>");
        // size() counts UTF-16 units of two bytes, so 3 Mi units make about 6 MiB on the wire. The
        // index gives each element a different name.
        for (int i = 0; body.size() < 3 * 1024 * 1024; ++i)
            body += QStringLiteral("<e%1>x").arg(i);
        bytes = Utf16Be(body + QStringLiteral("</mos>"));
    } else {
        QString stream;
        // For Connections the stream stays empty and each peer sends just the heartbeat message.
        if (kind == ClosingTags) {
            for (int i = 0; i < 100000; ++i)
                stream += QStringLiteral("</mos>");
        }
        bytes = Utf16Be(stream
                        + QStringLiteral("<mos><mosID>P</mosID><ncsID>N</ncsID><messageID>1"
                                         "</messageID><heartbeat/></mos>"));
    }
    double worst = 0;
    for (auto _ : state) {
        Server server;
        Clock::time_point last = Clock::now();
        double gap = 0;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const Clock::time_point now = Clock::now();
            // The gap includes the timer's own 5 ms, so an undisturbed loop shows about 5, not 0.
            gap = std::max(gap, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        });
        timer.start();
        bool ok = true;
        const Clock::time_point start = Clock::now();
        server.runWhile([&] {
            const int peers = kind == Connections ? 100 : 1;
            std::vector<std::unique_ptr<Client>> clients;
            for (int i = 0; i < peers; ++i)
                clients.push_back(std::make_unique<Client>(server.yonetim.SunucuPort(skUpper)));
            // All connections are already open here, but the peers send in turn, each waiting for
            // its reply before the next starts.
            for (int i = 0; i < peers; ++i) {
                const bool answered = clients[i]->sendAll(bytes) && clients[i]->readAcks(1);
                // Only peers with an index below kBaglantiSiniri must be answered; those beyond
                // the connection limit may be turned away without failing the run.
                ok = ok && (answered || i >= TMosYonetim::kBaglantiSiniri);
            }
        });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!ok) {
            state.SkipWithError("a message was not answered");
            return;
        }
        // Keeps the largest gap over all iterations, as each one starts with a new server and a
        // gap of 0.
        worst = std::max(worst, gap);
    }
    state.counters["max_timer_gap_ms"] = worst;
    state.counters["wire_bytes"] = double(bytes.size());
}
BENCHMARK(BM_HostilePeerTimerGap)
    ->ArgName("hostile")
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Has to exist before the benchmarks run, since their event loops, timers and the server's
    // sockets depend on it.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
