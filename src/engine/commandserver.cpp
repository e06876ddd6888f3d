#include "commandserver.h"

#include "TAyarEngine.h"
#include "commandhandlers.h"
#include "commandline.h"
#include "commandtarget.h"
#include "pictureencoder.h"
#include "statusblock.h"

#include <common/TProYardimci_Gunluk.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <utility>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace engine {

namespace {

// What a client socket may hold of received bytes before the server takes them; beyond it the
// kernel holds the rest and the sender waits.
constexpr qint64 kSocketReadBuffer = 1 << 20;

// One client's slice of a turn: at most this many lines, this much time, one read of at most
// kSocketReadBuffer bytes. A turn ends once it has run this long, the rest go first next turn.
constexpr int kSliceLines = 32;
constexpr qint64 kSliceNs = 2'000'000;
constexpr qint64 kTurnNs = 4'000'000;

// A status frame is not written to a client holding more than this unsent: it waits, and the
// client gets the status as it stands once it has caught up.
constexpr qint64 kStatusBacklog = 64 * 1024;

void Log(const QString &message)
{
    // The writer reports its own failures; a lost log line never stops a command.
    (void)TProYardimci::GunlukYaz(message);
}

// Outside text as it may stand in a log line: control characters replaced, cut to 80 characters.
QString LogSafe(const QString &text)
{
    QString out = text.left(80);
    for (QChar &c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'?';
    }
    return out;
}

// Whether the peer has closed its side of the connection. The kernel knows once the peer's FIN
// has arrived, also while bytes sent before it are still waiting to be read, which the socket
// itself reports only after reading them all.
bool peerHasClosed(const QTcpSocket *socket)
{
    const int fd = int(socket->socketDescriptor());
    if (fd < 0)
        return true;
    tcp_info info {};
    socklen_t size = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return false;
    return info.tcpi_state == TCP_CLOSE_WAIT || info.tcpi_state == TCP_LAST_ACK
        || info.tcpi_state == TCP_CLOSE;
}

} // namespace

// One accepted connection: its socket, its line reader and where its lines stand.
class CommandClient : public QObject
{
public:
    CommandClient(quint64 id, QTcpSocket *socket, const QString &address, qsizetype maxLineBytes,
                  QObject *parent)
        : QObject(parent)
        , id(id)
        , socket(socket)
        , address(address)
        , reader(maxLineBytes)
    {
        socket->setParent(this);
    }

    // Received bytes not yet carried out and replies not yet taken.
    qint64 held() const
    {
        return reader.pending() + socket->bytesAvailable() + socket->bytesToWrite();
    }

    quint64 id; // never used again, so a late picture finds no other client under it
    QTcpSocket *socket;
    QString address;
    LineReader reader;
    bool busy = false; // one of its lines is being carried out
    bool ended = false; // closed; freed once no line of it is being carried out
    bool queued = false; // in the run queue
    bool statusDue = false; // a status frame is to be written to it
};

ConnectionVerdict connectionPolicy(const QString &ip, bool NetAktif, bool NetAdresKisitla,
                                   const QStringList &NetAdresListe)
{
    if (ip == u"127.0.0.1")
        return ConnectionVerdict::AcceptedLocal;
    if (!NetAktif)
        return ConnectionVerdict::RejectedRemote;
    if (NetAdresKisitla && !NetAdresListe.contains(ip))
        return ConnectionVerdict::RejectedNotListed;
    return ConnectionVerdict::Accepted;
}

QString peerAddressText(const QHostAddress &address)
{
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    return mapped ? QHostAddress(v4).toString() : address.toString();
}

CommandServer::CommandServer(TAyarEngine &Ayar, CommandTarget &target, ServerLimits limits,
                             QObject *parent)
    : QObject(parent)
    , m_settings(Ayar)
    , m_target(target)
    , m_limits(limits)
    , m_server(new QTcpServer(this))
    , m_turnTimer(new QTimer(this))
    , m_statusTimer(new QTimer(this))
    , m_pictures(new PictureEncoder(
          [this] {
              m_target.RenderOutputPicture(false);
              // Setting the position again refreshes the visible pages.
              m_target.SetPrompterKonum(m_target.PrompterKonum());
              return m_target.YayinGoruntu();
          },
          limits.pictureWorkers, this))
{
    connect(m_server, &QTcpServer::newConnection, this, &CommandServer::SunucuConnect);
    m_turnTimer->setSingleShot(true);
    m_turnTimer->setInterval(0);
    connect(m_turnTimer, &QTimer::timeout, this, &CommandServer::runTurn);
    m_statusTimer->setSingleShot(true);
    m_statusTimer->setTimerType(Qt::PreciseTimer);
    connect(m_statusTimer, &QTimer::timeout, this, &CommandServer::writeStatus);
    connect(m_pictures, &PictureEncoder::pictureReady, this, &CommandServer::pictureReady);
}

CommandServer::~CommandServer()
{
    close();
}

tessaris::Result<> CommandServer::listen()
{
    const auto port = quint16(qBound(0, m_settings.NetPort, 65535));
    if (!m_server->listen(QHostAddress::Any, port))
        return tessaris::failure(QStringLiteral("The command server cannot listen on port %1. %2")
                                     .arg(port)
                                     .arg(m_server->errorString()));
    m_closed = false;
    return {};
}

quint16 CommandServer::serverPort() const
{
    return m_server->serverPort();
}

void CommandServer::close()
{
    m_closed = true;
    m_server->close();
    m_turnTimer->stop();
    m_statusTimer->stop();
    const QList<CommandClient *> clients = m_clients;
    for (CommandClient *client : clients)
        dropClient(client);
}

QStringList CommandServer::clientAddresses() const
{
    QStringList addresses;
    for (const CommandClient *client : m_clients)
        addresses.append(client->address);
    return addresses;
}

void CommandServer::SunucuConnect()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        const QString ip = peerAddressText(socket->peerAddress());
        const ConnectionVerdict verdict = connectionPolicy(
            ip, m_settings.NetAktif, m_settings.NetAdresKisitla, m_settings.NetAdresListe);
        if (verdict != ConnectionVerdict::AcceptedLocal)
            Log(QStringLiteral("Client Connecting: ") + ip);
        if (verdict == ConnectionVerdict::RejectedRemote
            || verdict == ConnectionVerdict::RejectedNotListed) {
            socket->abort();
            Log(QStringLiteral("Client rejected! ")
                + (verdict == ConnectionVerdict::RejectedRemote
                       ? QStringLiteral("Remote connections are not allowed.")
                       : QStringLiteral("Only addresses specified in settings are allowed."))
                + QStringLiteral(" (") + ip + u')');
            Log(QStringLiteral("Client Disconnected: ") + ip);
            socket->deleteLater();
            continue;
        }

        socket->setReadBufferSize(kSocketReadBuffer);
        // Every frame goes out in one write, complete: holding it back for more only delays it.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto *client = new CommandClient(m_nextClientId++, socket, ip, m_limits.maxLineBytes, this);
        m_clients.append(client);
        connect(socket, &QTcpSocket::readyRead, client, [this, client] { schedule(client); });
        connect(socket, &QTcpSocket::disconnected, client,
                [this, client] { SunucuDisconnect(client); });
        // A client that has caught up gets the status frame it was owed.
        connect(socket, &QTcpSocket::bytesWritten, client, [this, client] {
            if (client->statusDue && client->socket->bytesToWrite() <= kStatusBacklog)
                scheduleStatus();
        });
        Log(QStringLiteral("Client Connected: ") + ip);
        Q_EMIT clientsChanged();
    }
}

void CommandServer::SunucuDisconnect(CommandClient *Client)
{
    if (Client->ended)
        return;
    Client->ended = true;
    m_clients.removeOne(Client);
    // Its lines still waiting are not carried out, nor its picture delivered.
    m_runQueue.removeOne(Client);
    m_pictures->forget(Client->id);
    Log(QStringLiteral("Client Disconnected: ") + Client->address);
    Q_EMIT clientsChanged();
    if (!Client->busy)
        Client->deleteLater();
}

void CommandServer::dropClient(CommandClient *client)
{
    if (client->ended)
        return;
    client->socket->abort();
    SunucuDisconnect(client);
}

void CommandServer::schedule(CommandClient *client)
{
    if (client->ended || client->queued)
        return;
    client->queued = true;
    m_runQueue.append(client);
    if (!m_turnTimer->isActive())
        m_turnTimer->start();
}

void CommandServer::runTurn()
{
    QElapsedTimer turn;
    turn.start();
    // Each client queued when the turn starts gets one slice at most; the queue may change
    // meanwhile (a nested event loop runs turns of its own, clients leave).
    for (qsizetype visits = m_runQueue.size(); visits > 0 && !m_runQueue.isEmpty(); --visits) {
        CommandClient *client = m_runQueue.takeFirst();
        client->queued = false;
        SunucuExecute(client);
        if (turn.nsecsElapsed() >= kTurnNs)
            break;
    }
    enforceHeldBytes();
    if (!m_runQueue.isEmpty() && !m_turnTimer->isActive())
        m_turnTimer->start();
}

void CommandServer::SunucuExecute(CommandClient *Client)
{
    // A line of this client is being carried out further up (inside a nested event loop): its
    // bytes wait, and that run queues it again when its line is done.
    if (Client->busy || Client->ended || m_closed)
        return;
    if (peerHasClosed(Client->socket)) {
        dropClient(Client);
        return;
    }
    Client->busy = true;
    const bool more = runSlice(Client);
    Client->busy = false;
    if (Client->ended) {
        Client->deleteLater();
        return;
    }
    if (more)
        schedule(Client);
}

bool CommandServer::runSlice(CommandClient *client)
{
    QElapsedTimer slice;
    slice.start();
    int lines = 0;
    bool read = false;
    while (!client->ended && !m_closed) {
        if (lines >= kSliceLines || slice.nsecsElapsed() >= kSliceNs)
            return true;
        QByteArray line;
        const LineReader::Next next = client->reader.next(line);
        if (next == LineReader::Next::Line) {
            if (!line.isEmpty()) {
                ++lines;
                SplitCommandLine(line, client);
            }
            continue;
        }
        if (next == LineReader::Next::TooLong) {
            Log(QStringLiteral("Client dropped, its command line is longer than %1 bytes: %2")
                    .arg(m_limits.maxLineBytes)
                    .arg(client->address));
            dropClient(client);
            return false;
        }
        if (client->socket->bytesAvailable() == 0)
            return false;
        if (read)
            return true;
        client->reader.append(
            client->socket->read(std::min(client->socket->bytesAvailable(), kSocketReadBuffer)));
        read = true;
    }
    return false;
}

void CommandServer::SplitCommandLine(const QByteArray &Line, CommandClient *Client)
{
    const CommandLine command = splitCommandLine(Line);
    ProcessCommand(command.group, command.sub, command.rest, Client);
}

void CommandServer::ProcessCommand(const QString &Komut, const QString &Param,
                                   const QByteArray &Veri, CommandClient *Client)
{
    const CommandHandler handler = commandHandler(Komut);
    if (!handler)
        return;
    // Errors of a command, and exceptions out of the parts it reaches, stop here: they end the
    // asking client's connection and nothing else.
    try {
        QString text;
        if (Komut == u"ICERIK") {
            const QByteArray::FromBase64Result decoded
                = QByteArray::fromBase64Encoding(Veri, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) {
                Log(QStringLiteral("Command ignored, its text is not valid Base64: ICERIK %1 (%2)")
                        .arg(LogSafe(Param), Client->address));
                return;
            }
            text = QString::fromUtf8(*decoded);
        } else {
            text = QString::fromUtf8(Veri);
        }
        const CommandContext context {*this, m_target, m_settings, Client};
        const tessaris::Result<> done = handler(context, Param, text);
        if (!done) {
            Log(QStringLiteral("Command failed: %1 %2 (%3) %4")
                    .arg(Komut, LogSafe(Param), Client->address, LogSafe(done.error())));
            dropClient(Client);
            return;
        }
    } catch (const std::exception &error) {
        Log(QStringLiteral("Command failed: %1 %2 (%3) %4")
                .arg(Komut, LogSafe(Param), Client->address,
                     LogSafe(QString::fromLocal8Bit(error.what()))));
        dropClient(Client);
        return;
    }
    m_target.invalidateWindow();
}

void CommandServer::SendStatus()
{
    for (CommandClient *client : std::as_const(m_clients))
        client->statusDue = true;
    scheduleStatus();
}

void CommandServer::scheduleStatus()
{
    if (m_statusTimer->isActive())
        return;
    const qint64 since
        = m_sinceStatus.isValid() ? m_sinceStatus.elapsed() : m_limits.statusIntervalMs;
    if (since >= m_limits.statusIntervalMs)
        writeStatus();
    else
        m_statusTimer->start(int(m_limits.statusIntervalMs - since));
}

void CommandServer::writeStatus()
{
    QByteArray frame;
    bool wrote = false;
    // A copy: a client dropped on the way leaves the list, and is freed only later.
    const QList<CommandClient *> clients = m_clients;
    for (CommandClient *client : clients) {
        if (!client->statusDue || client->ended || client->socket->bytesToWrite() > kStatusBacklog)
            continue;
        // Built once per round, from the engine's state as it stands now.
        if (frame.isEmpty())
            frame = replyFrame(QStringLiteral("DURUM"), QStringLiteral("BILGI"),
                               statusBlock(m_target.statusSnapshot()));
        client->statusDue = false;
        client->socket->write(frame);
        wrote = true;
    }
    if (wrote) {
        m_sinceStatus.start();
        enforceHeldBytes();
    }
}

void CommandServer::RequestPicture(CommandClient *Client, int quality)
{
    if (Client && !Client->ended)
        m_pictures->request(Client->id, quality);
}

void CommandServer::pictureReady(quint64 clientId, const tessaris::Result<QByteArray> &picture)
{
    const auto found
        = std::find_if(m_clients.cbegin(), m_clients.cend(),
                       [clientId](const CommandClient *c) { return c->id == clientId; });
    if (found == m_clients.cend())
        return;
    CommandClient *client = *found;
    if (!picture) {
        Log(QStringLiteral("Command failed: YAYIN GORUNTU (%1) %2")
                .arg(client->address, LogSafe(picture.error())));
        dropClient(client);
        return;
    }
    writeFrame(client,
               replyFrame(QStringLiteral("YAYIN"), QStringLiteral("GORUNTU"),
                          QString::fromLatin1(*picture)));
    enforceHeldBytes();
}

void CommandServer::ReplyToClient(CommandClient *Client, const QString &Komut, const QString &Param,
                                  const QString &Veri)
{
    if (Client)
        writeFrame(Client, replyFrame(Komut, Param, Veri));
}

void CommandServer::ReplyToAllClients(const QString &Komut, const QString &Param,
                                      const QString &Veri)
{
    const QByteArray frame = replyFrame(Komut, Param, Veri);
    // A copy: a client dropped on the way leaves the list, and is freed only later.
    const QList<CommandClient *> clients = m_clients;
    for (CommandClient *client : clients)
        writeFrame(client, frame);
}

void CommandServer::writeFrame(CommandClient *client, const QByteArray &frame)
{
    if (client->ended)
        return;
    if (client->socket->bytesToWrite() > m_limits.maxUnsentBytes) {
        Log(QStringLiteral("Client dropped, it does not take its replies (%1 bytes unsent): %2")
                .arg(client->socket->bytesToWrite())
                .arg(client->address));
        dropClient(client);
        return;
    }
    client->socket->write(frame);
}

void CommandServer::enforceHeldBytes()
{
    for (;;) {
        qint64 total = 0;
        CommandClient *largest = nullptr;
        qint64 largestHeld = -1;
        for (CommandClient *client : std::as_const(m_clients)) {
            const qint64 held = client->held();
            total += held;
            if (held > largestHeld) {
                largest = client;
                largestHeld = held;
            }
        }
        if (total <= m_limits.maxHeldBytes || largest == nullptr)
            return;
        Log(QStringLiteral("Client dropped, it holds %1 of the %2 bytes held for all clients: %3")
                .arg(largestHeld)
                .arg(total)
                .arg(largest->address));
        dropClient(largest);
    }
}

} // namespace engine
