#pragma once

#include <tessaris/result.h>

#include <QMutex>
#include <QString>

#include <atomic>
#include <memory>

namespace newsroom {

// Where and how to reach an FTP server. The password is only ever handed to libcurl as an option,
// never placed into a URL, a log line or an error text.
struct FtpOptions
{
    QString host;
    int port = 21;
    QString user;
    QString password;
    bool secure = false; // explicit TLS 1.2 (AUTH TLS) on control and data channels, required
    bool passive = true; // passive data connections; active (PORT/EPRT) otherwise
    bool binary = false; // TYPE I; TYPE A otherwise
    QString caFile; // CA bundle to verify the server with; empty: the system's store
    int connectTimeoutMs = 10000;
    int responseTimeoutMs = 30000; // a server that stops answering ends the command
};

// One FTP control connection on one libcurl easy handle; the connection is kept open between
// commands and reused. A folder change is remembered and each later command runs in that folder.
// Not shared between threads: the owner serialises its use; only cancel() may be called from
// another thread at any time.
class FtpSession
{
public:
    enum class State {
        Disconnected, // never connected, or disconnected on purpose
        Connected,
        Dropped, // the connection ended without being asked to (server, network, failed transfer)
    };

    FtpSession();
    ~FtpSession();
    FtpSession(const FtpSession &) = delete;
    FtpSession &operator=(const FtpSession &) = delete;

    // Disconnects when connected, then takes the new options for the next connect.
    void configure(const FtpOptions &options);
    const FtpOptions &options() const { return m_options; }

    // Connects and logs in (TLS first when secure); the folder becomes the login folder.
    tessaris::Result<> connect();
    // Ends the connection (QUIT) when there is one; the state becomes Disconnected.
    void disconnect();
    // Whether the control connection is open; an idle connection that the server closed or is
    // closing is found here and turns the state into Dropped.
    bool isConnected();
    State state() const { return m_state; }

    // CWD to the folder; on success later commands run in it.
    tessaris::Result<> changeFolder(const QString &folder);
    // PWD: the server's name for the current folder.
    tessaris::Result<QString> currentFolder();
    // LIST with the given arguments (none: a plain LIST) in the current folder; raw reply text.
    tessaris::Result<QString> list(const QString &arguments = {});
    // RETR of a file of the current folder, decoded as UTF-8.
    tessaris::Result<QString> retrieveText(const QString &name);

    // The last reply line of the last command, such as "550 No such queue."; empty when the
    // server sent none.
    QString lastReply() const { return m_lastReply; }

    // What one command takes from the server at most; more ends the command with an error.
    static constexpr qint64 kMaxStoryBytes = 16 * 1024 * 1024;
    static constexpr qint64 kMaxListingBytes = 64 * 1024 * 1024;
    static constexpr qint64 kMaxReplyLineBytes = 64 * 1024;

    // Makes the command under way (and any later one until resetCancel) fail soon. Any thread.
    void cancel();
    void resetCancel() { m_cancel.store(false); }

private:
public:
    struct Perform; // one command's request and answer (internal)

private:
    tessaris::Result<> perform(Perform &request);
    int run(void *easy, void *multi); // one command to its end; the libcurl result code
    QByteArray folderUrl(const QString &folder) const;
    QString errorText(int code, const QByteArray &detail) const;
    void dropConnection();

    // The easy handle and the multi handle that drives it and keeps its connection; freed
    // together (the multi handle first, which ends its connection with QUIT).
    struct Handles;
    std::unique_ptr<Handles> m_handles;
    QMutex m_handlesLock; // guards m_handles against cancel() from another thread
    long long m_socket = -1; // the control connection after the last command; -1: none
    FtpOptions m_options;
    State m_state = State::Disconnected;
    QString m_folder; // the folder every command runs in; empty: the login folder
    QString m_lastReply;
    std::atomic<bool> m_cancel {false};
};

} // namespace newsroom
