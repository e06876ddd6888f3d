#pragma once

#include <tessaris/result.h>

#include <QLocalServer>
#include <QObject>
#include <QString>

class QLocalSocket;

namespace tessaris {

// The name of the engine's single-instance socket in the user's private folder; the studio
// probes it with MutexExists.
inline constexpr char kEngineInstanceName[] = "QuillonEngine_SingleInstance";

// The studio's notices from the engine.
enum EngineNotice : int {
    EngineMsgCreated = 10,
    EngineMsgClosing = 11,
    EngineMsgListening = 20,
};

// The engine's single-instance guard: one engine per user. The running engine listens on a local
// socket of the name in privateChannelFolder(), where no other user can reach it, take the name
// first or remove it. The claim is taken under a lock file beside the socket, so of two engines
// that start at the same moment exactly one wins; a socket left by an engine that crashed is
// found dead and replaced. A second engine of the user connects and asks the first to come
// forward. Lives on the main thread.
class SingleInstanceGuard : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        First, // this process holds the name now
        AnotherRuns, // another process holds it and has been asked to come forward
    };

    explicit SingleInstanceGuard(QObject *parent = nullptr);

    Result<Outcome> claim(const QString &name = QString::fromLatin1(kEngineInstanceName));

Q_SIGNALS:
    // Another engine asked this one to come forward.
    void activationRequested();

private:
    void acceptConnections();

    QLocalServer m_server;
};

// Whether an engine of this user holds the single-instance name (a connection to its socket in
// privateChannelFolder() is accepted by a process of the user). Only a name that nobody listens
// on counts as missing: any other failure, such as a connection that does not complete in time,
// counts as existing. Any thread.
bool MutexExists(const QString &name);

// The folder that holds the studio's channel: "quillon" in the user's runtime folder
// ($XDG_RUNTIME_DIR, when it is a folder of the user closed to everyone else), else
// "quillon-<user id>" in the temporary folder. It is created when
// missing and must be a real folder (no symlink) owned by the user and closed to everyone else
// (mode 0700; a folder of the user with looser rights is tightened); otherwise an error.
Result<QString> privateChannelFolder();

// The studio's message channel, in place of a registered window message and WM_COPYDATA. The
// running studio listens on a local socket of that name in privateChannelFolder(), where no other
// user can reach it or take its name first, and both sides check that the peer is a process of
// the same user. The engine posts its notices there without waiting; a second studio hands over
// the file it was started with and waits until the first has taken it. The listening side lives
// on the main thread and emits on it. Names are plain file names (no '/').
class StudioChannel : public QObject
{
    Q_OBJECT

public:
    explicit StudioChannel(QObject *parent = nullptr);

    // "QuillonStudio_" followed by the user id.
    static QString defaultName();

    // Where the socket of the name lives; an error when the private folder is unusable or the
    // name is not a plain file name.
    static Result<QString> socketPath(const QString &name = defaultName());

    // Listens on the name; an error when another studio listens there already.
    Result<> listen(const QString &name = defaultName());

    // Start-up of a studio: listen, or, when another studio listens already, hand FilePath over
    // to it (an empty path only brings it forward). True when handed over: this process ends.
    Result<bool> listenOrHandOver(const QString &filePath, const QString &name = defaultName());

    // Hands FilePath (or nothing, when empty) to the running studio and waits until it has taken
    // it, however long that takes (it may ask the user first). False when no studio listens or it
    // went away before taking the file.
    static bool handOverToRunning(const QString &filePath, const QString &name = defaultName());

    // The engine's notice: written to the running studio without waiting for it to read; nothing
    // happens when no studio listens.
    static void postNotice(int notice, const QString &name = defaultName());

Q_SIGNALS:
    void noticeReceived(int notice);
    // The sending studio waits until every connected slot has returned.
    void handOverReceived(const QString &filePath);

private:
    void acceptConnections();
    void readLines(QLocalSocket *socket);

    QLocalServer m_server;
};

} // namespace tessaris
