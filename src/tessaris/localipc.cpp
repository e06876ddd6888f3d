#include "localipc.h"

#include <QLocalSocket>
#include <QPointer>

#include <sys/socket.h>
#include <unistd.h>

namespace tessaris {

namespace {

// A line longer than this is not one of ours: the connection is dropped.
constexpr qint64 kMaxLineLength = 64 * 1024;
// Bounds the fire-and-forget connections; a local connection normally completes at once.
constexpr int kConnectTimeoutMs = 1000;

const QByteArray kActivate = "ACTIVATE";
const QByteArray kNotice = "NOTICE ";
const QByteArray kOpen = "OPEN ";
const QByteArray kTaken = "TAKEN";

bool sameUser(const QLocalSocket *socket)
{
    ucred credentials {};
    socklen_t size = sizeof(credentials);
    const int fd = int(socket->socketDescriptor());
    return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0
        && credentials.uid == getuid();
}

bool connectAbstract(QLocalSocket &socket, const QString &name)
{
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(name);
    return socket.waitForConnected(kConnectTimeoutMs);
}

bool listenAbstract(QLocalServer &server, const QString &name)
{
    server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    return server.listen(name);
}

// Reads the complete lines waiting on the socket, each without its line end; an over-long line
// aborts the connection.
QList<QByteArray> completeLines(QLocalSocket *socket)
{
    QList<QByteArray> lines;
    while (socket->canReadLine())
        lines.append(socket->readLine(kMaxLineLength + 1).chopped(1));
    if (socket->bytesAvailable() > kMaxLineLength)
        socket->abort();
    return lines;
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstanceGuard::acceptConnections);
}

Result<SingleInstanceGuard::Outcome> SingleInstanceGuard::claim(const QString &name)
{
    // The holder may end between our failed bind and our connect: then the name is free and
    // the bind is tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (listenAbstract(m_server, name))
            return Outcome::First;
        if (m_server.serverError() != QAbstractSocket::AddressInUseError)
            return failure(m_server.errorString());
        QLocalSocket socket;
        if (connectAbstract(socket, name)) {
            socket.write(kActivate + '\n');
            socket.waitForBytesWritten(kConnectTimeoutMs);
            socket.disconnectFromServer();
            return Outcome::AnotherRuns;
        }
    }
    return failure(QStringLiteral("The name %1 is taken, but nobody answers on it.").arg(name));
}

void SingleInstanceGuard::acceptConnections()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            for (const QByteArray &line : completeLines(socket)) {
                if (line == kActivate)
                    Q_EMIT activationRequested();
            }
        });
    }
}

bool MutexExists(const QString &name)
{
    QLocalSocket socket;
    if (connectAbstract(socket, name)) {
        socket.abort();
        return true;
    }
    const auto error = socket.error();
    return error != QLocalSocket::ServerNotFoundError
        && error != QLocalSocket::ConnectionRefusedError;
}

StudioChannel::StudioChannel(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QLocalServer::newConnection, this, &StudioChannel::acceptConnections);
}

QString StudioChannel::defaultName()
{
    return QStringLiteral("QuillonStudio_%1").arg(getuid());
}

Result<> StudioChannel::listen(const QString &name)
{
    if (!listenAbstract(m_server, name))
        return failure(m_server.errorString());
    return {};
}

Result<bool> StudioChannel::listenOrHandOver(const QString &filePath, const QString &name)
{
    // Two studios that start together: one bind wins, the other hands over to it. A studio
    // that ends between the two steps frees the name for the next round.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (listenAbstract(m_server, name))
            return false;
        if (m_server.serverError() != QAbstractSocket::AddressInUseError)
            return failure(m_server.errorString());
        if (handOverToRunning(filePath, name))
            return true;
    }
    return failure(QStringLiteral("The name %1 is taken, but nobody answers on it.").arg(name));
}

bool StudioChannel::handOverToRunning(const QString &filePath, const QString &name)
{
    QLocalSocket socket;
    if (!connectAbstract(socket, name))
        return false;
    socket.write(kOpen + filePath.toUtf8().toBase64() + '\n');
    while (socket.state() == QLocalSocket::ConnectedState) {
        if (!socket.canReadLine() && !socket.waitForReadyRead(-1))
            break;
        while (socket.canReadLine()) {
            if (socket.readLine(kMaxLineLength).trimmed() == kTaken)
                return true;
        }
    }
    return false;
}

void StudioChannel::postNotice(int notice, const QString &name)
{
    QLocalSocket socket;
    if (!connectAbstract(socket, name))
        return;
    socket.write(kNotice + QByteArray::number(notice) + '\n');
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
}

void StudioChannel::acceptConnections()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!sameUser(socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readLines(socket); });
        readLines(socket);
    }
}

void StudioChannel::readLines(QLocalSocket *socket)
{
    for (const QByteArray &line : completeLines(socket)) {
        if (line.startsWith(kNotice)) {
            bool ok = false;
            const int notice = line.mid(kNotice.size()).toInt(&ok);
            if (ok)
                Q_EMIT noticeReceived(notice);
        } else if (line.startsWith(kOpen)) {
            const auto decoded = QByteArray::fromBase64Encoding(
                line.mid(kOpen.size()), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                continue;
            // A slot may ask the user first (a nested event loop), in which the sender may go
            // away and its socket be deleted.
            const QPointer<QLocalSocket> alive(socket);
            Q_EMIT handOverReceived(QString::fromUtf8(*decoded));
            if (!alive)
                return;
            socket->write(kTaken + '\n');
            socket->flush();
        }
    }
}

} // namespace tessaris
