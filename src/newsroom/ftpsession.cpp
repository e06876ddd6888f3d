#include "ftpsession.h"

#include <QUrl>

#include <curl/curl.h>

#include <poll.h>

#include <chrono>

namespace newsroom {

namespace {

// libcurl wants one global initialisation before the first handle; a function-local static runs
// it once, thread-safely.
void ensureCurlGlobal()
{
    static const bool initialised = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == 0; }();
    Q_UNUSED(initialised);
}

size_t appendBytes(char *data, size_t size, size_t count, void *perform);
size_t appendLine(char *data, size_t size, size_t count, void *perform);

// libcurl calls this at least once a second during a command.
int checkProgress(void *perform, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent);

// The folder name of a 257 reply: the text between the first quote and the closing quote, with
// doubled quotes standing for one.
QString folderFromPwdReply(const QByteArray &line)
{
    const QString text = QString::fromUtf8(line).trimmed();
    const qsizetype open = text.indexOf(u'"');
    if (open < 0)
        return text.mid(4).trimmed();
    QString folder;
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        if (text[i] == u'"') {
            if (i + 1 < text.size() && text[i + 1] == u'"') {
                folder += u'"';
                ++i;
                continue;
            }
            break;
        }
        folder += text[i];
    }
    return folder;
}

} // namespace

struct FtpSession::Perform
{
    QByteArray url;
    bool noBody = false;
    QByteArray customRequest;
    QByteArray quote;
    QByteArray body;
    qint64 bodyLimit = 0; // bytes; 0: none
    QString bodyLimitError; // the error when the body grows past the limit
    QList<QByteArray> replies; // the last reply lines of the command
    bool overLimit = false;
    QString limitError;

    // Progress watch: cancelled from outside, or no byte moved for too long.
    const std::atomic<bool> *cancel = nullptr;
    std::chrono::milliseconds stallLimit {0};
    curl_off_t moved = -1;
    std::chrono::steady_clock::time_point lastMove = std::chrono::steady_clock::now();
    bool stalled = false;
};

namespace {

// Reply lines kept per command: enough for the answers looked at (the last, the last 257).
constexpr qsizetype kKeptReplies = 32;

size_t appendBytes(char *data, size_t size, size_t count, void *perform)
{
    auto *request = static_cast<FtpSession::Perform *>(perform);
    const qint64 bytes = qint64(size * count);
    if (request->bodyLimit > 0 && request->body.size() + bytes > request->bodyLimit) {
        request->overLimit = true;
        request->limitError = request->bodyLimitError;
        return 0; // ends the transfer
    }
    request->body.append(data, qsizetype(bytes));
    return size * count;
}

size_t appendLine(char *data, size_t size, size_t count, void *perform)
{
    auto *request = static_cast<FtpSession::Perform *>(perform);
    const qint64 bytes = qint64(size * count);
    if (bytes > FtpSession::kMaxReplyLineBytes) {
        request->overLimit = true;
        request->limitError = QStringLiteral("The FTP server sent a reply line longer than %1 KiB.")
                                  .arg(FtpSession::kMaxReplyLineBytes / 1024);
        return 0;
    }
    if (request->replies.size() >= kKeptReplies)
        request->replies.removeFirst();
    request->replies.append(QByteArray(data, qsizetype(bytes)));
    return size * count;
}

int checkProgress(void *perform, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent)
{
    auto *request = static_cast<FtpSession::Perform *>(perform);
    if (request->cancel->load())
        return 1;
    // A low-speed limit of libcurl's own would do the same, but it holds every data connection
    // back by a second; this watch does not.
    const auto now = std::chrono::steady_clock::now();
    if (received + sent != request->moved) {
        request->moved = received + sent;
        request->lastMove = now;
    } else if (now - request->lastMove > request->stallLimit) {
        request->stalled = true;
        return 1;
    }
    return 0;
}

} // namespace

struct FtpSession::Handles
{
    CURL *easy = curl_easy_init();
    CURLM *multi = curl_multi_init();

    ~Handles()
    {
        curl_multi_cleanup(multi);
        curl_easy_cleanup(easy);
    }
};

FtpSession::FtpSession()
{
    ensureCurlGlobal();
}

FtpSession::~FtpSession()
{
    disconnect();
}

void FtpSession::cancel()
{
    m_cancel.store(true);
    QMutexLocker lock(&m_handlesLock);
    if (m_handles)
        curl_multi_wakeup(m_handles->multi); // a wait under way ends at once
}

void FtpSession::configure(const FtpOptions &options)
{
    disconnect();
    m_options = options;
}

tessaris::Result<> FtpSession::connect()
{
    if (isConnected())
        return {};
    m_folder.clear();
    Perform request;
    request.url = folderUrl({});
    if (request.url.isEmpty())
        return tessaris::failure(
            QStringLiteral("Invalid FTP server address: %1").arg(m_options.host));
    request.noBody = true;
    auto done = perform(request);
    if (!done) {
        dropConnection();
        m_state = State::Disconnected;
        return done;
    }
    m_state = State::Connected;
    return {};
}

void FtpSession::disconnect()
{
    dropConnection(); // a live connection ends with QUIT
    m_state = State::Disconnected;
}

bool FtpSession::isConnected()
{
    if (m_state != State::Connected)
        return false;
    // Between commands the server has nothing to say: a readable control connection means it
    // closed it or announced that it is about to (421).
    pollfd probe {int(m_socket), POLLIN | POLLRDHUP, 0};
    if (m_socket < 0 || ::poll(&probe, 1, 0) != 0) {
        dropConnection();
        return false;
    }
    return true;
}

tessaris::Result<> FtpSession::changeFolder(const QString &folder)
{
    if (!isConnected())
        return tessaris::failure(QStringLiteral("Not connected."));
    Perform request;
    request.url = folderUrl(folder);
    request.noBody = true;
    auto done = perform(request);
    if (done)
        m_folder = folder;
    return done;
}

tessaris::Result<QString> FtpSession::currentFolder()
{
    if (!isConnected())
        return tessaris::failure(QStringLiteral("Not connected."));
    Perform request;
    request.url = folderUrl(m_folder);
    request.noBody = true;
    request.quote = "PWD";
    auto done = perform(request);
    if (!done)
        return tl::unexpected(done.error());
    // The reply to our PWD is the last 257 line: libcurl asks PWD itself after logging in.
    for (qsizetype i = request.replies.size() - 1; i >= 0; --i) {
        if (request.replies[i].startsWith("257"))
            return folderFromPwdReply(request.replies[i]);
    }
    return tessaris::failure(QStringLiteral("The server did not name its current folder."));
}

tessaris::Result<QString> FtpSession::list(const QString &arguments)
{
    if (!isConnected())
        return tessaris::failure(QStringLiteral("Not connected."));
    Perform request;
    request.url = folderUrl(m_folder);
    request.customRequest = "LIST";
    if (!arguments.isEmpty())
        request.customRequest += ' ' + arguments.toUtf8();
    request.bodyLimit = kMaxListingBytes;
    request.bodyLimitError = QStringLiteral("The folder listing is larger than %1 MiB.")
                                 .arg(kMaxListingBytes / (1024 * 1024));
    auto done = perform(request);
    // Newsroom servers answer the listing of an empty queue with 550: that is an empty listing.
    if (!done && !request.overLimit && isConnected() && !request.replies.isEmpty()
        && request.replies.last().startsWith("550"))
        return QString();
    if (!done)
        return tl::unexpected(done.error());
    return QString::fromUtf8(request.body);
}

tessaris::Result<QString> FtpSession::retrieveText(const QString &name)
{
    if (!isConnected())
        return tessaris::failure(QStringLiteral("Not connected."));
    Perform request;
    request.url = folderUrl(m_folder) + QUrl::toPercentEncoding(name);
    request.bodyLimit = kMaxStoryBytes;
    request.bodyLimitError = QStringLiteral("The story %1 is larger than %2 MiB.")
                                 .arg(name)
                                 .arg(kMaxStoryBytes / (1024 * 1024));
    auto done = perform(request);
    if (!done)
        return tl::unexpected(done.error());
    return QString::fromUtf8(request.body);
}

QByteArray FtpSession::folderUrl(const QString &folder) const
{
    QUrl base;
    base.setScheme(QStringLiteral("ftp"));
    base.setHost(m_options.host, QUrl::StrictMode);
    base.setPort(m_options.port);
    if (m_options.host.isEmpty() || !base.isValid())
        return {};
    // The whole folder goes into one CWD (single-CWD method), so a "/" inside it is encoded and
    // the folder reaches the server exactly as given.
    QByteArray url = base.toEncoded() + '/';
    if (!folder.isEmpty())
        url += QUrl::toPercentEncoding(folder) + '/';
    return url;
}

tessaris::Result<> FtpSession::perform(Perform &request)
{
    if (!m_handles) {
        auto handles = std::make_unique<Handles>();
        if (!handles->easy || !handles->multi)
            return tessaris::failure(QStringLiteral("The FTP client could not be created."));
        QMutexLocker lock(&m_handlesLock);
        m_handles = std::move(handles);
    }
    CURL *curl = m_handles->easy;
    CURLM *multi = m_handles->multi;
    if (request.url.isEmpty())
        return tessaris::failure(
            QStringLiteral("Invalid FTP server address: %1").arg(m_options.host));

    // A reset keeps the open connection; every option is set again for this command.
    curl_easy_reset(curl);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray user = m_options.user.toUtf8();
    const QByteArray password = m_options.password.toUtf8();
    const QByteArray caFile = m_options.caFile.toLocal8Bit();
    curl_slist *quote = nullptr;

    curl_easy_setopt(curl, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(m_options.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     long(std::max(1, m_options.responseTimeoutMs / 1000)));
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, m_options.binary ? 0L : 1L);
    // Newsroom servers refuse SIZE; binary transfers would stop at that refusal otherwise.
    curl_easy_setopt(curl, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    if (!m_options.passive)
        curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    if (m_options.secure) {
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
        curl_easy_setopt(curl, CURLOPT_SSLVERSION,
                         long(CURL_SSLVERSION_TLSv1_2) | long(CURL_SSLVERSION_MAX_TLSv1_2));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    }
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    request.cancel = &m_cancel;
    request.stallLimit = std::chrono::milliseconds(m_options.responseTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &request);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &request);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendLine);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &request);
    if (request.noBody)
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    if (!request.customRequest.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.customRequest.constData());
    if (!request.quote.isEmpty()) {
        quote = curl_slist_append(nullptr, request.quote.constData());
        curl_easy_setopt(curl, CURLOPT_QUOTE, quote);
    }

    const CURLcode code = CURLcode(run(curl, multi));
    curl_slist_free_all(quote);
    m_lastReply = request.replies.isEmpty() ? QString()
                                            : QString::fromUtf8(request.replies.last()).trimmed();
    // The error buffer is ours and ends with this call.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (code == CURLE_OK)
        return {};
    if (m_socket < 0 && m_state == State::Connected)
        dropConnection();

    if (request.overLimit)
        return tessaris::failure(request.limitError);
    const QString message = request.stalled
        ? QStringLiteral("FTP transfer stalled: nothing arrived for %1 s")
              .arg(m_options.responseTimeoutMs / 1000)
        : errorText(code, QByteArray(errorBuffer));
    return tessaris::failure(message);
}

QString FtpSession::errorText(int code, const QByteArray &detail) const
{
    QString message = QString::fromUtf8(curl_easy_strerror(CURLcode(code)));
    if (code == CURLE_ABORTED_BY_CALLBACK)
        message = QStringLiteral("FTP transfer cancelled");
    else if (!detail.isEmpty())
        message += QStringLiteral(": ") + QString::fromUtf8(detail).trimmed();
    // A server may echo what it was sent; the password never leaves in an error text.
    if (!m_options.password.isEmpty())
        message.replace(m_options.password, QStringLiteral("***"));
    return message;
}

int FtpSession::run(void *easy, void *multiHandle)
{
    CURL *curl = static_cast<CURL *>(easy);
    CURLM *multi = static_cast<CURLM *>(multiHandle);
    if (curl_multi_add_handle(multi, curl) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode code = CURLE_OK;
    for (int running = 1; running;) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (!running)
            break;
        // libcurl 7.88 does not always wait on a data connection that is still connecting and
        // would sleep a whole second each time; short waits keep every transfer prompt.
        long timeoutMs = -1;
        curl_multi_timeout(multi, &timeoutMs);
        const int waitMs = timeoutMs < 0 ? 5 : int(std::min(timeoutMs, 5L));
        curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
    }
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl)
            code = message->data.result;
    }
    // The connection that the handle keeps, read while the handle still belongs to the multi
    // handle (libcurl forgets it otherwise).
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK)
        socket = CURL_SOCKET_BAD;
    m_socket = socket == CURL_SOCKET_BAD ? -1 : (long long)socket;
    curl_multi_remove_handle(multi, curl);
    return code;
}

void FtpSession::dropConnection()
{
    {
        QMutexLocker lock(&m_handlesLock);
        m_handles.reset();
    }
    m_socket = -1;
    if (m_state == State::Connected)
        m_state = State::Dropped;
    m_folder.clear();
}

} // namespace newsroom
