#pragma once

#include <QByteArray>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <functional>
#include <thread>

namespace testsupport {

// A fake engine on loopback: listens on 127.0.0.1 at a free port and records the command lines
// of every client, CR LF included, as the studio sends them. Answers only what a test has it
// send. Lives on the test's thread; lines arrive while the test waits in an event loop.
class FakeEngine : public QObject
{
public:
    FakeEngine();
    ~FakeEngine() override;

    // Whether a client is connected (the last one that came), and how many came so far.
    bool clientConnected() const;
    int clientCount() const { return m_clients; }

    // Sends Bytes to the last client from a thread of its own, piece after piece, as long as
    // Next gives pieces (an empty one ends it) and the client is there; each write waits while
    // the client does not read, as an engine's would. A new stream stops the one before.
    void stream(std::function<QByteArray()> next);
    // The same for one piece of bytes.
    void send(const QByteArray &bytes);
    // Waits (at most WaitMs, serving the test's event loop) until the stream has ended; false
    // when it is still running.
    bool waitStreamEnd(int waitMs = 60000);
    // Bytes the stream has written so far, and whether it ended because the client was gone.
    qint64 streamed() const { return m_streamed; }
    bool streamLostClient() const { return m_lostClient; }

    quint16 port() const { return m_port; }
    void close() { m_server.close(); }
    bool listenAgain(quint16 port) { return m_server.listen(QHostAddress::LocalHost, port); }
    // Closes the connection of every client it has taken, as an engine that drops its studios.
    void dropClients();

    // Every whole line received so far, each with its CR LF, and forgets them.
    QStringList takeLines();

    // Waits (at most WaitMs) until the line Last arrived, then returns every line before it.
    QStringList linesUntil(const QByteArray &last, int waitMs = 20000);

private:
    void stopStream();

    QTcpServer m_server;
    quint16 m_port = 0;
    QByteArray m_bytes;
    QPointer<QTcpSocket> m_client;
    int m_clients = 0;
    std::thread m_streamer;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_streaming = false;
    std::atomic<bool> m_lostClient = false;
    std::atomic<qint64> m_streamed = 0;
};

} // namespace testsupport
