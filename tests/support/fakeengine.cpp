#include "fakeengine.h"

#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace testsupport {

FakeEngine::FakeEngine()
{
    EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
    m_port = m_server.serverPort();
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *client = m_server.nextPendingConnection()) {
            connect(client, &QTcpSocket::readyRead, this,
                    [this, client] { m_bytes += client->readAll(); });
        }
    });
}

void FakeEngine::dropClients()
{
    for (QTcpSocket *client : m_server.findChildren<QTcpSocket *>())
        client->abort();
}

QStringList FakeEngine::takeLines()
{
    QStringList lines;
    qsizetype end;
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
    if (!lines.isEmpty() && lines.constLast().toUtf8() == last)
        lines.removeLast();
    return lines;
}

} // namespace testsupport
