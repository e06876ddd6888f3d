#include "commandserver.h"

#include "TAyarEngine.h"
#include "commandhandlers.h"
#include "commandline.h"
#include "commandtarget.h"
#include "statusblock.h"

#include <common/TProYardimci_Gunluk.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <exception>

namespace engine {

namespace {

// What a client socket may hold of received bytes before the server takes them; beyond it the
// kernel holds the rest and the sender waits.
constexpr qint64 kSocketReadBuffer = 1 << 20;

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

} // namespace

// One accepted connection: its socket, its line reader and where its lines stand.
class CommandClient : public QObject
{
public:
    CommandClient(QTcpSocket *socket, const QString &address, qsizetype maxLineBytes,
                  QObject *parent)
        : QObject(parent)
        , socket(socket)
        , address(address)
        , reader(maxLineBytes)
    {
        socket->setParent(this);
    }

    QTcpSocket *socket;
    QString address;
    LineReader reader;
    bool busy = false; // one of its lines is being carried out
    bool ended = false; // closed; freed once no line of it is being carried out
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
{
    connect(m_server, &QTcpServer::newConnection, this, &CommandServer::SunucuConnect);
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
        auto *client = new CommandClient(socket, ip, m_limits.maxLineBytes, this);
        m_clients.append(client);
        connect(socket, &QTcpSocket::readyRead, client, [this, client] { SunucuExecute(client); });
        connect(socket, &QTcpSocket::disconnected, client,
                [this, client] { SunucuDisconnect(client); });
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

void CommandServer::SunucuExecute(CommandClient *Client)
{
    // A line of this client is being carried out further up (inside a nested event loop): the
    // bytes wait, and that run takes them in order when its line is done.
    if (Client->busy || Client->ended)
        return;
    Client->busy = true;
    while (!Client->ended && !m_closed) {
        QByteArray line;
        const LineReader::Next next = Client->reader.next(line);
        if (next == LineReader::Next::Line) {
            if (!line.isEmpty())
                SplitCommandLine(line, Client);
            continue;
        }
        if (next == LineReader::Next::TooLong) {
            dropClient(Client);
            break;
        }
        if (Client->socket->bytesAvailable() == 0)
            break;
        Client->reader.append(Client->socket->readAll());
    }
    Client->busy = false;
    if (Client->ended)
        Client->deleteLater();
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
    ReplyToAllClients(QStringLiteral("DURUM"), QStringLiteral("BILGI"),
                      statusBlock(m_target.statusSnapshot()));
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
        dropClient(client);
        return;
    }
    client->socket->write(frame);
}

} // namespace engine
