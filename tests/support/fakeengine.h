#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTcpServer>

namespace testsupport {

// A fake engine on loopback: listens on 127.0.0.1 at a free port and records the command lines
// of every client, CR LF included, as the studio sends them. Answers nothing. Lives on the
// test's thread; lines arrive while the test waits in an event loop.
class FakeEngine : public QObject
{
public:
    FakeEngine();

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
    QTcpServer m_server;
    quint16 m_port = 0;
    QByteArray m_bytes;
};

} // namespace testsupport
