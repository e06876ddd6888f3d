#include "localipc.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QPointer>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Serialises the claims of one channel name between processes of the user: the check for a
// socket left behind by a studio that crashed, its removal and the new listen happen under it.
class ChannelLock
{
public:
    explicit ChannelLock(const QString &socketPath)
        : m_fd(::open(QFile::encodeName(socketPath + QStringLiteral(".lock")).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        if (m_fd >= 0) {
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) { }
        }
    }
    ~ChannelLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    ChannelLock(const ChannelLock &) = delete;
    ChannelLock &operator=(const ChannelLock &) = delete;

    bool held() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Connects to the studio's socket and keeps the connection only when a process of this user
// listens there.
bool connectChannel(QLocalSocket &socket, const QString &path)
{
    socket.connectToServer(path);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    if (sameUser(&socket))
        return true;
    socket.abort();
    return false;
}

// The user's runtime folder as the session sets it up: an absolute path to a folder of the user
// that nobody else may enter. A session without one (su, a cron job) uses the temporary folder.
bool usableRuntimeFolder(const QString &path)
{
    struct stat info
    { };
    return QDir::isAbsolutePath(path) && ::stat(QFile::encodeName(path).constData(), &info) == 0
        && S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

enum class Claim { Listening, Taken };

// Listens on the socket path; Taken when a live studio listens there already. A socket file
// nobody listens on (left by a studio that crashed) is removed and the name claimed.
Result<Claim> claimChannel(QLocalServer &server, const QString &path)
{
    const ChannelLock lock(path);
    if (!lock.held())
        return failure(
            QStringLiteral("The channel %1 cannot be locked: %2").arg(path, systemError(errno)));
    if (server.listen(path))
        return Claim::Listening;
    if (server.serverError() != QAbstractSocket::AddressInUseError)
        return failure(server.errorString());
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(kConnectTimeoutMs)) {
        probe.abort();
        return Claim::Taken;
    }
    if (probe.error() != QLocalSocket::ConnectionRefusedError
        && probe.error() != QLocalSocket::ServerNotFoundError)
        return failure(probe.errorString());
    QLocalServer::removeServer(path);
    if (server.listen(path))
        return Claim::Listening;
    return failure(server.errorString());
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

// A socket of that name in the user's private folder; the name must be a plain file name.
Result<QString> pathInPrivateFolder(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return failure(QStringLiteral("\"%1\" is not a channel name.").arg(name));
    const auto folder = privateChannelFolder();
    if (!folder)
        return failure(folder.error());
    return *folder + QLatin1Char('/') + name;
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstanceGuard::acceptConnections);
}

Result<SingleInstanceGuard::Outcome> SingleInstanceGuard::claim(const QString &name)
{
    const auto path = pathInPrivateFolder(name);
    if (!path)
        return failure(path.error());
    // The holder may end between our failed claim and our connect: then the name is free and
    // the claim is tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto claimed = claimChannel(m_server, *path);
        if (!claimed)
            return failure(claimed.error());
        if (*claimed == Claim::Listening)
            return Outcome::First;
        QLocalSocket socket;
        if (connectChannel(socket, *path)) {
            socket.write(kActivate + '\n');
            socket.waitForBytesWritten(kConnectTimeoutMs);
            socket.disconnectFromServer();
            return Outcome::AnotherRuns;
        }
    }
    return failure(QStringLiteral("The name %1 is taken, but nobody answers on it.").arg(*path));
}

void SingleInstanceGuard::acceptConnections()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!sameUser(socket)) {
            socket->abort();
            continue;
        }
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
    const auto path = pathInPrivateFolder(name);
    if (!path)
        return false;
    QLocalSocket socket;
    socket.connectToServer(*path);
    if (socket.waitForConnected(kConnectTimeoutMs)) {
        const bool ours = sameUser(&socket);
        socket.abort();
        return ours;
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

Result<QString> privateChannelFolder()
{
    const QString folder = usableRuntimeFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"))
        ? QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR")) + QStringLiteral("/quillon")
        : QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/quillon-%1").arg(getuid());
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return failure(QStringLiteral("The channel folder %1 cannot be made: %2")
                           .arg(folder, systemError(errno)));
    // Opened without following a link, so that the checks below are about the folder itself.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return failure(QStringLiteral("The channel folder %1 is not a folder of its own: %2")
                           .arg(folder, systemError(errno)));
    struct stat info
    { };
    QString problem;
    if (::fstat(fd, &info) != 0)
        problem = systemError(errno);
    else if (info.st_uid != getuid())
        problem = QStringLiteral("it belongs to another user");
    else if ((info.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)
        problem = systemError(errno);
    ::close(fd);
    if (!problem.isEmpty())
        return failure(
            QStringLiteral("The channel folder %1 cannot be used: %2").arg(folder, problem));
    return folder;
}

QString StudioChannel::defaultName()
{
    return QStringLiteral("QuillonStudio_%1").arg(getuid());
}

Result<QString> StudioChannel::socketPath(const QString &name)
{
    return pathInPrivateFolder(name);
}

Result<> StudioChannel::listen(const QString &name)
{
    const auto path = socketPath(name);
    if (!path)
        return failure(path.error());
    const auto claim = claimChannel(m_server, *path);
    if (!claim)
        return failure(claim.error());
    if (*claim == Claim::Taken)
        return failure(QStringLiteral("Another studio listens on %1.").arg(*path));
    return {};
}

Result<bool> StudioChannel::listenOrHandOver(const QString &filePath, const QString &name)
{
    // Two studios that start together: one bind wins, the other hands over to it. A studio
    // that ends between the two steps frees the name for the next round.
    const auto path = socketPath(name);
    if (!path)
        return failure(path.error());
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto claim = claimChannel(m_server, *path);
        if (!claim)
            return failure(claim.error());
        if (*claim == Claim::Listening)
            return false;
        if (handOverToRunning(filePath, name))
            return true;
    }
    return failure(QStringLiteral("The name %1 is taken, but nobody answers on it.").arg(name));
}

bool StudioChannel::handOverToRunning(const QString &filePath, const QString &name)
{
    const auto path = socketPath(name);
    QLocalSocket socket;
    if (!path || !connectChannel(socket, *path))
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
    const auto path = socketPath(name);
    QLocalSocket socket;
    if (!path || !connectChannel(socket, *path))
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
