#pragma once

#include <tessaris/result.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QHostAddress;
class QTcpServer;
struct TAyarEngine;

namespace engine {

class CommandClient;
class CommandTarget;

// Caps that keep one client from taking the engine's memory.
struct ServerLimits
{
    // One command line: above the Base64 of the studio's document limit of 104,857,600 bytes
    // (139,810,136 characters). A client that sends a longer line is closed.
    qsizetype maxLineBytes = 146'800'640;
    // Bytes written to a client and not yet taken by it. A client still holding more than this
    // when the next frame is due is closed: it is not reading. Room for the largest reply (the
    // script fetched back) and the status frames that follow while it drains.
    qint64 maxUnsentBytes = 268'435'456;
};

// How a connecting client is treated, from its address and the network settings.
enum class ConnectionVerdict {
    AcceptedLocal, // the literal 127.0.0.1
    Accepted, // remote, allowed
    RejectedRemote, // remote connections are off
    RejectedNotListed, // address checking is on and the address is not in the list
};

// Only the literal "127.0.0.1" is local. With address checking an entry must match the whole
// address.
ConnectionVerdict connectionPolicy(const QString &ip, bool NetAktif, bool NetAdresKisitla,
                                   const QStringList &NetAdresListe);

// The peer address as text; an IPv4 address that arrives mapped into IPv6 as dotted IPv4.
QString peerAddressText(const QHostAddress &address);

// The engine's command server: studios connect over TCP, send command lines and receive frames.
// It listens on all interfaces on the settings' NetPort, applies the connection policy (with its
// log lines), cuts each client's bytes into lines (CR LF only), splits them, and dispatches them by
// group to the command handlers, which act on the engine through CommandTarget.
//
// Main thread only, event-driven: the lines of one client are carried out one after another in
// their order, each completely (its replies written) before the next; lines of different clients
// interleave at line granularity. A handler that enters a nested event loop (a modal window) holds
// back further lines of its own client, not those of others. A command that fails closes the
// asking client only. Clients are never freed while one of their lines is being carried out.
class CommandServer : public QObject
{
    Q_OBJECT

public:
    // The settings record is read at every connection (the network policy) and written by the
    // pointer commands; it and the target must outlive the server.
    CommandServer(TAyarEngine &Ayar, CommandTarget &target, ServerLimits limits = {},
                  QObject *parent = nullptr);
    ~CommandServer() override;

    // Listens on all interfaces on NetPort (port 0 picks a free port).
    tessaris::Result<> listen();
    quint16 serverPort() const;
    // Stops listening and closes every connection; no further line is carried out. The window
    // calls it when it closes, before the parts the target reaches are freed.
    void close();

    // The peer addresses of the connected (accepted) clients, in connection order.
    QStringList clientAddresses() const;

    // The status block from the target's state, to every connected client (DURUM/BILGI).
    void SendStatus();
    // One frame to that client; nothing when there is none or it has gone.
    void ReplyToClient(CommandClient *Client, const QString &Komut, const QString &Param,
                       const QString &Veri);
    // One frame to every connected client in connection order.
    void ReplyToAllClients(const QString &Komut, const QString &Param, const QString &Veri);

Q_SIGNALS:
    // A client was accepted or has gone: the settings window refreshes its client list.
    void clientsChanged();

private:
    void SunucuConnect();
    void SunucuDisconnect(CommandClient *Client);
    void SunucuExecute(CommandClient *Client);
    void SplitCommandLine(const QByteArray &Line, CommandClient *Client);
    void ProcessCommand(const QString &Komut, const QString &Param, const QByteArray &Veri,
                        CommandClient *Client);
    void writeFrame(CommandClient *client, const QByteArray &frame);
    void dropClient(CommandClient *client);

    TAyarEngine &m_settings;
    CommandTarget &m_target;
    ServerLimits m_limits;
    QTcpServer *m_server;
    QList<CommandClient *> m_clients; // accepted and connected, in connection order
    bool m_closed = false;
};

} // namespace engine
