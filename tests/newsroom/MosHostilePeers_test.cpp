// Newsroom peers that misbehave, on loopback with plain sockets on threads of their own while the
// server runs on this thread's event loop, as in the studio: whatever they send costs the server
// time in proportion to its size, and none of them makes it hold data without bound.

#include <newsroom/TMosYonetim.h>

#include <support/processes.h>

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

QByteArray Utf16Be(const QString &text)
{
    QStringEncoder encoder(QStringConverter::Utf16BE);
    return encoder.encode(text);
}

QString Message(const QString &id, const QString &body = QStringLiteral("<heartbeat/>"))
{
    return QStringLiteral("<mos><mosID>PROMPTER</mosID><ncsID>NCS1</ncsID><messageID>") + id
        + QStringLiteral("</messageID>") + body + QStringLiteral("</mos>");
}

// A blocking newsroom-side socket.
class Peer
{
public:
    // ReceiveBuffer: the socket's receive buffer in bytes (0: the system's), set before connecting.
    explicit Peer(quint16 port, int receiveBuffer = 0)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0)
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_ok = ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        timeval timeout {30, 0}; // a test that goes wrong ends instead of hanging
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    }
    ~Peer() { ::close(m_fd); }
    Peer(const Peer &) = delete;
    Peer &operator=(const Peer &) = delete;

    bool ok() const { return m_ok; }

    bool send(const QByteArray &bytes)
    {
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t n
                = ::send(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }

    // What the peer received so far, decoded.
    QString received() const
    {
        QStringDecoder decoder(QStringConverter::Utf16BE);
        return decoder.decode(m_received);
    }

    // Reads until the text received holds "</mos>" Count times; false when the connection ends.
    bool readAcks(int count)
    {
        const QByteArray close = Utf16Be(QStringLiteral("</mos>"));
        char chunk[65536];
        while (m_received.count(close) < count) {
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return false;
            m_received.append(chunk, n);
        }
        return true;
    }

private:
    int m_fd = -1;
    bool m_ok = false;
    QByteArray m_received;
};

class MosHostilePeers : public ::testing::Test
{
protected:
    void SetUp() override { start(settings()); }

    static newsroom::MosSettings settings()
    {
        newsroom::MosSettings ayar;
        ayar.listenAddress = QHostAddress(QHostAddress::LocalHost);
        ayar.portLower = 0;
        ayar.portUpper = 0;
        return ayar;
    }

    void start(const newsroom::MosSettings &ayar)
    {
        m_yonetim.reset();
        newsroom::MosLog log;
        log.gunlukYaz = [this](const QString &line) {
            m_log << line;
            return tessaris::Result<>();
        };
        log.logMos = nullptr;
        m_yonetim = std::make_unique<TMosYonetim>(ayar, log);
        QObject::connect(m_yonetim.get(), &TMosYonetim::OnMosMesaj, m_yonetim.get(),
                         [this](const TMosXml &xml) {
                             m_ids << xml.VeriMsgID.left(20);
                             m_elements << xml.Ogeler.size();
                         });
        m_yonetim->SetSunucuAktif(true);
        ASSERT_TRUE(m_yonetim->SunucuAktif());
    }

    quint16 port() const { return m_yonetim->SunucuPort(skUpper); }

    // Runs Work on a thread of its own while this thread's event loop serves the peers.
    static bool serveWhile(const std::function<void()> &work)
    {
        std::atomic<bool> done = false;
        std::thread thread([&] {
            work();
            done = true;
        });
        const bool finished = QTest::qWaitFor([&] { return done.load(); }, 300000);
        thread.join();
        return finished;
    }

    QStringList m_log;
    QStringList m_ids; // the message ids handed on, in order
    QList<qsizetype> m_elements; // their element counts
    std::unique_ptr<TMosYonetim> m_yonetim; // last: it logs into the members above as it closes
};

} // namespace

// Regression: every element without a closing tag made the parser search the rest of the
// message, so one large message froze the studio for hours; then it held the elements, some
// twenty times the message's size.
TEST_F(MosHostilePeers, AHugeMessageOfUnclosedElementsIsRefusedAndTheNextHandedOn)
{
    QString body;
    int elements = 0;
    while (body.size() < 3 * 1024 * 1024) // 6 MiB on the wire
        body += QStringLiteral("<e%1>x").arg(elements++);
    // A short message right behind it waits for it.
    const QByteArray bytes
        = Utf16Be(Message(QStringLiteral("huge"), body) + Message(QStringLiteral("after")));
    bool acked = false;
    ASSERT_TRUE(serveWhile([&] {
        Peer peer(port());
        acked = peer.ok() && peer.send(bytes) && peer.readAcks(2);
    }));
    EXPECT_TRUE(acked);
    EXPECT_EQ(m_ids, QStringList({"after"}));
    EXPECT_EQ(m_log
                  .filter(QStringLiteral("MOS: Message Refused: 127.0.0.1 (more than 10000 "
                                         "elements)"))
                  .size(),
              1);
}

// Four messages of 30 MB of unclosed elements on each port at once: each is refused with a
// NACK, or parsed, and the studio's memory stays within its bound; the next message of every
// connection is answered and handed on.
TEST_F(MosHostilePeers, LargeMessagesOnEveryConnectionStayWithinTheMemoryBound)
{
    QString elements;
    while (elements.size() < 15 * 1000 * 1000) // 30 MB on the wire
        elements += QStringLiteral("<a><b><c><d>");
    const QByteArray huge = Utf16Be(Message(QStringLiteral("huge"), elements));
    elements.clear();
    const QByteArray after = Utf16Be(Message(QStringLiteral("after")));
    const qint64 idle = testsupport::processMemory("VmRSS");
    testsupport::resetPeakMemory();

    constexpr int kPeers = 8;
    std::atomic<int> answered = 0;
    std::vector<QString> replies(kPeers);
    ASSERT_TRUE(serveWhile([&] {
        std::vector<std::thread> peers;
        for (int i = 0; i < kPeers; ++i) {
            peers.emplace_back([&, i] {
                Peer peer(i % 2 ? port() : m_yonetim->SunucuPort(skLower));
                if (peer.ok() && peer.send(huge) && peer.send(after) && peer.readAcks(2)) {
                    replies[size_t(i)] = peer.received();
                    ++answered;
                }
            });
        }
        for (std::thread &peer : peers)
            peer.join();
    }));
    EXPECT_EQ(answered, kPeers);
    for (const QString &reply : replies) {
        EXPECT_TRUE(reply.contains(QStringLiteral("<messageID>huge</messageID>\r\n<roAck>\r\n"
                                                  "<roID></roID>\r\n<roStatus>NACK</roStatus>")))
            << reply.left(400).toStdString();
        EXPECT_TRUE(reply.endsWith(QStringLiteral("<messageID>after</messageID>\r\n<roAck>\r\n"
                                                  "<roID></roID>\r\n<roStatus>OK</roStatus>\r\n"
                                                  "</roAck>\r\n</mos>\r\n")))
            << reply.right(400).toStdString();
    }
    EXPECT_EQ(m_ids.count(QStringLiteral("after")), kPeers);
    EXPECT_EQ(m_ids.count(QStringLiteral("huge")), 0);
    const qint64 peak = testsupport::processMemory("VmHWM");
    EXPECT_LT(peak - idle, testsupport::kHostileMemoryBound)
        << "idle " << idle << ", peak " << peak;
}

// Regression: each "</mos>" made the receive buffer search all that followed it for "<mos>".
TEST_F(MosHostilePeers, AStreamOfClosingTagsIsDroppedAndTheNextMessageAnswered)
{
    QString stream;
    for (int i = 0; i < 100000; ++i)
        stream += QStringLiteral("</mos>");
    const QByteArray bytes = Utf16Be(stream + Message(QStringLiteral("after")));
    bool acked = false;
    ASSERT_TRUE(serveWhile([&] {
        Peer peer(port());
        acked = peer.ok() && peer.send(bytes) && peer.readAcks(1);
    }));
    EXPECT_TRUE(acked);
    EXPECT_EQ(m_ids, QStringList {"after"});
}

TEST_F(MosHostilePeers, APeerThatStopsReadingIsDropped)
{
    auto ayar = settings();
    ayar.maxUnsentBytes = 256 * 1024;
    start(ayar);
    // Every message makes the server echo a long id in its acknowledgement.
    const QString id(10000, u'i');
    const QByteArray message = Utf16Be(Message(id));
    const qint64 ackBytes = 2 * id.size() + 400;
    std::atomic<bool> dropped = false;
    qint64 sent = 0;
    ASSERT_TRUE(serveWhile([&] {
        Peer peer(port(), 4096);
        while (peer.ok() && sent < 256 * 1024 * 1024 && peer.send(message))
            sent += message.size();
        dropped = true;
    }));
    EXPECT_TRUE(dropped);
    EXPECT_LT(sent, 256 * 1024 * 1024) << "the server never let go of the peer";
    const QStringList lines = m_log.filter(QStringLiteral("does not read its acknowledgements"));
    ASSERT_EQ(lines.size(), 1);
    // What the server held for the peer stayed within the limit and one acknowledgement.
    const QString unsent = lines[0].section(u'(', -1).section(u' ', 0, 0);
    EXPECT_LE(unsent.toLongLong(), ayar.maxUnsentBytes + ackBytes) << lines[0].toStdString();

    bool acked = false;
    ASSERT_TRUE(serveWhile([&] {
        Peer next(port());
        acked
            = next.ok() && next.send(Utf16Be(Message(QStringLiteral("next")))) && next.readAcks(1);
    }));
    EXPECT_TRUE(acked);
}

TEST_F(MosHostilePeers, ConnectionsBeyondTheLimitOfAPortAreRefusedAndLogged)
{
    constexpr int kPeers = 100;
    std::vector<std::unique_ptr<Peer>> peers;
    int answered = 0;
    ASSERT_TRUE(serveWhile([&] {
        for (int i = 0; i < kPeers; ++i)
            peers.push_back(std::make_unique<Peer>(port()));
        // Every peer asks; only those the server kept are answered.
        for (int i = 0; i < kPeers; ++i) {
            if (peers[i]->send(Utf16Be(Message(QString::number(i)))) && peers[i]->readAcks(1))
                ++answered;
        }
    }));
    EXPECT_EQ(answered, TMosYonetim::kBaglantiSiniri);
    EXPECT_EQ(m_log.filter(QStringLiteral("MOS: Connected Upper: ")).size(),
              TMosYonetim::kBaglantiSiniri);
    EXPECT_EQ(m_log
                  .filter(QStringLiteral("MOS: Connection Refused: 127.0.0.1 (16 connections on "
                                         "the upper port)"))
                  .size(),
              kPeers - TMosYonetim::kBaglantiSiniri);

    // The lower port has a limit of its own, and a place that frees up is taken again.
    peers.clear();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return m_log.filter(QStringLiteral("MOS: Disconnected: ")).size()
                == TMosYonetim::kBaglantiSiniri;
        },
        30000));
    bool acked = false;
    ASSERT_TRUE(serveWhile([&] {
        Peer lower(m_yonetim->SunucuPort(skLower));
        Peer upper(port());
        acked = lower.send(Utf16Be(Message(QStringLiteral("l")))) && lower.readAcks(1)
            && upper.send(Utf16Be(Message(QStringLiteral("u")))) && upper.readAcks(1);
    }));
    EXPECT_TRUE(acked);
}
