/*
 * A loopback TCP server that gathers what its clients send and streams bytes back from a worker
 * thread. Reading runs through socket signals on the test's thread into one buffer, which
 * takeLines and linesUntil cut into lines. Writing runs on m_streamer over a duplicated
 * descriptor, and the worker talks to the test's thread only through the atomic members. A worker
 * is joined, by stopStream or waitStreamEnd, before the next one starts.
 */
#include "fakeengine.h"

#include <QTest>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

FakeEngine::FakeEngine()
{
    EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
    m_port = m_server.serverPort();
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied. Earlier
        // clients stay connected and their bytes land in the same buffer; only m_client moves to
        // the newest.
        while (QTcpSocket *client = m_server.nextPendingConnection()) {
            m_client = client;
            ++m_clients;
            connect(client, &QTcpSocket::readyRead, this,
                    [this, client] { m_bytes += client->readAll(); });
        }
    });
}

void FakeEngine::dropClients()
{
    // Accepted sockets are children of the server, so this reaches the earlier clients too, not
    // just m_client.
    for (QTcpSocket *client : m_server.findChildren<QTcpSocket *>())
        client->abort();
}

FakeEngine::~FakeEngine()
{
    // Destroying a std::thread that is still joinable ends the process, so the worker is joined
    // first.
    stopStream();
}

bool FakeEngine::clientConnected() const
{
    return m_client && m_client->state() == QAbstractSocket::ConnectedState;
}

void FakeEngine::stopStream()
{
    // The worker looks at this flag between writes and at least after each 100 ms poll. It is
    // cleared only after the join, so that the next stream does not stop at once.
    m_stop = true;
    if (m_streamer.joinable())
        m_streamer.join();
    m_stop = false;
}

void FakeEngine::stream(std::function<QByteArray()> next)
{
    stopStream();
    m_streamed = 0;
    m_lostClient = false;
    if (!m_client) {
        ADD_FAILURE() << "no client to stream to";
        return;
    }
    // A descriptor of its own: the socket object stays on the test's thread and reads there.
    const int fd = ::dup(int(m_client->socketDescriptor()));
    // Set before the thread exists, so a waitStreamEnd that follows directly cannot take a stream
    // not yet begun for one that has ended.
    m_streaming = true;
    m_streamer = std::thread([this, fd, next = std::move(next)] {
        // next runs on the worker thread, so whatever it captures must bear being used there.
        for (QByteArray piece = next(); !piece.isEmpty() && !m_stop; piece = next()) {
            for (qsizetype sent = 0; sent < piece.size() && !m_stop;) {
                // The short timeout brings the loop back to m_stop while the client reads nothing.
                pollfd waiting {fd, POLLOUT, 0};
                if (::poll(&waiting, 1, 100) <= 0)
                    continue;
                // A vanished peer gives an error here instead of SIGPIPE. A write may be partial:
                // 4 of 10 bytes taken means the next round starts at offset 4.
                const ssize_t n = ::send(fd, piece.constData() + sent, size_t(piece.size() - sent),
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n < 0 && (errno == EAGAIN || errno == EINTR))
                    continue;
                if (n <= 0) {
                    m_lostClient = true;
                    ::close(fd);
                    m_streaming = false;
                    return;
                }
                sent += n;
                m_streamed += n;
            }
        }
        ::close(fd);
        m_streaming = false;
    });
}

void FakeEngine::send(const QByteArray &bytes)
{
    bool sent = false;
    // The first call flips the flag and hands out the bytes; the second returns an empty piece,
    // which ends the stream.
    stream([bytes, sent]() mutable { return std::exchange(sent, true) ? QByteArray() : bytes; });
}

bool FakeEngine::waitStreamEnd(int waitMs)
{
    if (!QTest::qWaitFor([this] { return !m_streaming; }, waitMs))
        return false;
    if (m_streamer.joinable())
        m_streamer.join();
    return true;
}

QStringList FakeEngine::takeLines()
{
    QStringList lines;
    qsizetype end;
    // An unfinished line stays for later: "a\r\nb" yields "a\r\n" and keeps "b".
    while ((end = m_bytes.indexOf("\r\n")) >= 0) {
        lines << QString::fromUtf8(m_bytes.left(end + 2));
        m_bytes.remove(0, end + 2);
    }
    return lines;
}

QStringList FakeEngine::linesUntil(const QByteArray &last, int waitMs)
{
    (void)QTest::qWaitFor([&] { return m_bytes.contains(last); }, waitMs);
    QStringList lines = takeLines();
    EXPECT_FALSE(lines.isEmpty()) << "no end mark";
    // Taken lines keep their CR LF, so last must carry it as well to be recognised and dropped.
    if (!lines.isEmpty() && lines.constLast().toUtf8() == last)
        lines.removeLast();
    return lines;
}

} // namespace testsupport
