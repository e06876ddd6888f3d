#pragma once

#include <tessaris/result.h>

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QHostAddress;
class QTcpServer;
class QTimer;
struct TAyarEngine;

namespace engine {

class CommandClient;
class CommandTarget;
class PictureEncoder;

// Caps that keep clients from taking the engine's memory, and how the main thread shares its
// time between them.
struct ServerLimits
{
    // One command line: above the Base64 of the studio's document limit of 104,857,600 bytes
    // (139,810,136 characters). A client that sends a longer line is closed.
    qsizetype maxLineBytes = 146'800'640;
    // Bytes written to a client and not yet taken by it. A client still holding more than this
    // when its next reply is due is closed: it asks and does not read. A single reply of any size
    // (the script fetched back) goes to a client that holds less; status frames are not written
    // to a client that is behind, it gets the latest one once it has caught up.
    qint64 maxUnsentBytes = 8'388'608;
    // Everything held for all clients together: received bytes not yet carried out (unread
    // lines) and replies not yet taken. Past it the client holding most is closed. Room for one
    // client at its largest line and its largest reply.
    qint64 maxHeldBytes = 335'544'320;
    // The status frame goes to the clients at most once per this many milliseconds (about one
    // display refresh), always as it stands when it is written.
    int statusIntervalMs = 16;
    // Pictures made at once, each on a worker thread of its own.
    int pictureWorkers = 2;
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
// Main thread only, event-driven. The lines of one client are carried out one after another in
// their order, each completely (its replies written, a picture excepted) before the next; lines
// of different clients interleave. Each turn of the event loop gives every client with work a
// short slice (a few lines, a few milliseconds, one read of at most 1 MiB), so the frames and the
// other clients always get their turn, however much one client sends. The lines of a client that
// has closed its connection are not carried out. A handler that enters a nested event loop (a
// modal window) holds back further lines of its own client, not those of others. A command that
// fails closes the asking client only. Clients are never freed while one of their lines is being
// carried out. Pictures are made on worker threads (PictureEncoder); status frames are
// coalesced (ServerLimits::statusIntervalMs).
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

    // The status block from the target's state, to every connected client (DURUM/BILGI): at once
    // when none went out in the last interval, else once that interval is over.
    void SendStatus();
    // A picture of the output frame at that quality (10..100), answered to the client as
    // YAYIN/GORUNTU once a worker has made it; nothing when there is no client.
    void RequestPicture(CommandClient *Client, int quality);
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
    void schedule(CommandClient *client);
    void runTurn();
    bool runSlice(CommandClient *client);
    void SunucuDisconnect(CommandClient *Client);
    void SunucuExecute(CommandClient *Client);
    void SplitCommandLine(const QByteArray &Line, CommandClient *Client);
    void ProcessCommand(const QString &Komut, const QString &Param, const QByteArray &Veri,
                        CommandClient *Client);
    void writeFrame(CommandClient *client, const QByteArray &frame);
    void scheduleStatus();
    void writeStatus();
    void pictureReady(quint64 clientId, const tessaris::Result<QByteArray> &picture);
    void enforceHeldBytes();
    void dropClient(CommandClient *client);

    TAyarEngine &m_settings;
    CommandTarget &m_target;
    ServerLimits m_limits;
    QTcpServer *m_server;
    QList<CommandClient *> m_clients; // accepted and connected, in connection order
    QList<CommandClient *> m_runQueue; // clients with lines or bytes waiting, in turn order
    QTimer *m_turnTimer; // the next turn, once the event loop has run the rest
    QTimer *m_statusTimer; // the coalesced status frame, at the end of the interval
    QElapsedTimer m_sinceStatus; // since the last status frame went out
    PictureEncoder *m_pictures;
    quint64 m_nextClientId = 1;
    bool m_closed = false;
};

} // namespace engine
